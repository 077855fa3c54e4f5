#pragma once

// A key release whose press closed a window reaches the window that has the
// keyboard afterwards, once the event that the press started is over.
// Qt for Windows queues key events and aims each at the window that had the
// keyboard when it was read: a quick Enter in a dialog sends its release to
// the dialog, which is hidden by then.
void keepKeyReleases();
