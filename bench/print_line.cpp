// The floor for a command answered in a terminal by a Qt program: QtCore linked and used for the text, one
// line printed, no application object.
#include <QString>
#include <cstdio>

int main() {
    const QByteArray line = QStringLiteral("133Mhz bus will run at the following speeds\n").toLocal8Bit();
    return std::fputs(line.constData(), stdout) < 0 ? 1 : 0;
}
