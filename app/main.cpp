#include <QApplication>

// Start-up grows here as the application shell lands; for now the program only proves
// that it links and starts.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return 0;
}
