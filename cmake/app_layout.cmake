# Lays out build/app/: tools/, licenses/ and assets/ beside the executable.
