#pragma once

// Makes our components readable through the platform's accessibility bridge:
// what Qt cannot know of them (a speed button's caption, hint and drop-down
// menu; a panel that only holds other controls) comes from here.
void installAccessibility();
