// Start-up and shut-down of the whole program.
int main() { return 0; }
