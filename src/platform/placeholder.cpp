// Keeps the library non-empty until the platform layer lands.
