// Intentionally empty. The pictures are compiled by rcc into an object library
// that qt_add_resources attaches to kladdo_resources, and every program that
// links kladdo_resources takes that object in whole, so they register
// themselves at start-up. CMake still wants one source of the library's own.
