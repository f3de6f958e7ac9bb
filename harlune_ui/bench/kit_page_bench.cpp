// An empty program that does nothing and exits with status 0.
int main() {}
