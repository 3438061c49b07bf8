// The program of a link check: the library linked around it whole is what
// is checked; the program itself does nothing.
int main() { return 0; }
