// The first-run set-up as a program step: kassenbuch-setup <directory of the executable>. Prints what it made.
#include "app/core/FirstRun.h"

#include "platform/rtl/Exceptions.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: kassenbuch-setup <Programmverzeichnis>\n");
        return 2;
    }
    try {
        const TFirstRunReport report = PrepareFirstRun(QString::fromLocal8Bit(argv[1]), DefaultDataDirectory());
        for (const QString &made : report.Created)
            std::printf("angelegt: %s\n", qPrintable(made));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kassenbuch-setup: %s\n", e.what());
        return 1;
    }
    return 0;
}
