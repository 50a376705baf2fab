// A program that starts Qt Core and ends: what any start-up on these libraries costs.
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}
