/*
 * Writes ManPage's text for KADREL_VERSION as UTF-8 to the one path given; exits 2 on a wrong
 * argument count and 1 when any write step fails.
 */
#include "cli/man_page.h"

#include <QSaveFile>

#include <cstdio>

// man-page OUTPUT: writes the manual page kadrel.1.
int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: man-page OUTPUT\n", stderr);
        return 2;
    }
    QSaveFile File(QString::fromLocal8Bit(argv[1]));
    const QByteArray Page = ManPage(QStringLiteral(KADREL_VERSION)).toUtf8();
    // Without a successful commit, QSaveFile discards its temporary copy, so a short write or
    // failed flush leaves the target as it was.
    if (!File.open(QIODevice::WriteOnly) || File.write(Page) != Page.size() || !File.flush() ||
        !File.commit()) {
        std::fprintf(stderr, "man-page: %s: %s\n", argv[1], qPrintable(File.errorString()));
        return 1;
    }
    return 0;
}
