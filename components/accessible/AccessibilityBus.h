#pragma once

// Stands in front of Qt's AT-SPI bridge on the accessibility bus and answers
// the calls for which the bridge would work in proportion to an argument
// (range extents offset by offset, insertions padded to any length); every
// other call goes on to the bridge. Safe to call any number of times; does
// nothing until the bridge is on the bus.
void guardAccessibilityBus();
