#pragma once

// Another program reading a large text offer (the clipboard's or the primary
// selection's) under X11 is served here instead of by Qt: Qt converts the
// whole text before it sends the first byte and sends it in pieces of up to
// 16 MB, which the X server passes on far more slowly than pieces of a few
// MB. Here the text is converted piece by piece as the reader takes it, the
// next piece while the reader reads this one. Ownership, the list of formats
// and small offers stay Qt's. Elsewhere this does nothing.
namespace SelectionServer {

// Once called (with every offer), large offers are served from then on.
void serveLargeTextOffers();

}  // namespace SelectionServer
