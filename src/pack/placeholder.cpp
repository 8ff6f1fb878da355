// Keeps the library non-empty until the writers land.
