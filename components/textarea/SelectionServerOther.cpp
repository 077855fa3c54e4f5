// Without X11 the platform's clipboard transfers offers as Qt hands them over.
#include "SelectionServer.h"

namespace SelectionServer {

void serveLargeTextOffers()
{
}

}  // namespace SelectionServer
