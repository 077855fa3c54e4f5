#pragma once

// The busy pointer over all of the program's windows for as long as it
// lives, for work that keeps the window from answering; it goes on every
// way out, a thrown failure included.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
