// Stands for the app in ChildProcess.AChildThatEndsWithTheAppIsKilledWithIt: starts a child
// that ends with the app, prints the child's process id, and waits until it is killed itself.

#include <cstdio>

#include <QCoreApplication>

#include "engine/child_process.h"

int main(int argc, char* argv[]) {
    const QCoreApplication application(argc, argv);
    ChildProcess child({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                        QStringLiteral("echo $$; exec sleep 300")},
                       ChildProcess::Channels::merged, QString(), ChildProcess::Lifetime::app);
    child.start();
    const std::optional<QString> id = child.next_line();
    std::printf("%s\n", qPrintable(id.value_or(QString())));
    std::fflush(stdout);
    return child.wait().exit_code;
}
