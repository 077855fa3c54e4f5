// Without AT-SPI, assistive tools reach the text area only through Qt's own
// platform accessibility, which has no bridge to stand in front of.
#include "AccessibilityBus.h"

void guardAccessibilityBus()
{
}
