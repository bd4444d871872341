// The floor for start-up: a program that does nothing, built as verbScribe is.
int main() { return 0; }
