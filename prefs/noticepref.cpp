#include "noticepref.h"

#include "core/numbertext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace prefs {

namespace {

// Spaces may surround the number, but a line this long cannot be a preference the program wrote or a
// person typed; reading no further keeps a huge or endless file from stalling the start.
constexpr qint64 maxLine = 4096;

const QString& FilePath() {
    static const QString path = QString::fromLatin1(fileName.data(), static_cast<qsizetype>(fileName.size()));
    return path;
}

// Names the file, its folder and the reason, e.g. "mivo.dat in /home/ann: Permission denied".
[[noreturn]] void Fail(const QString& reason) {
    throw FileError(std::string(fileName) + " in " +
                    QDir::toNativeSeparators(QDir::currentPath()).toStdString() + ": " +
                    reason.toStdString());
}

[[noreturn]] void Fail(const QFileDevice& file) {
    Fail(file.errorString());
}

} // namespace

bool ReadSkipNotice(std::string_view decimal) {
    // Only a regular file is opened: opening a FIFO would wait for a writer, a device may never end.
    if (!QFileInfo(FilePath()).isFile())
        return false;
    QFile file(FilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(maxLine + 1);
    const qsizetype cr = start.indexOf('\r');
    if (cr < 0 && start.size() > maxLine)
        return false;
    const QByteArray line = cr < 0 ? start : start.left(cr);
    if (line.isEmpty())
        return false;
    try {
        return core::LocaleNumber(std::string_view(line.constData(), static_cast<std::size_t>(line.size())),
                                  decimal) == 1;
    } catch (const core::ConversionError&) {
        return false;
    }
}

void WriteNoticePref(int value) {
    const QByteArray content = QByteArray::fromStdString(PrintedNumber(value) + "\r\n");
    const QFileInfo existing(FilePath());
    if (existing.exists() && !existing.isFile()) {
        // A directory fails to open; a device or pipe is written in place, since renaming a new file
        // over it would replace the device itself. A pipe without a reader fails instead of waiting.
        QFile file;
        const int fd = ::open(fileName.data(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            Fail(QString::fromLocal8Bit(std::strerror(errno)));
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            Fail(file);
        }
        if (file.write(content) != content.size() || !file.flush())
            Fail(file);
        return;
    }
    QSaveFile file(FilePath());
    // In a folder where the file may be written but no new file created, write it in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        Fail(file);
    if (file.write(content) != content.size())
        Fail(file);
    if (!file.commit())
        Fail(file);
}

std::string PrintedNumber(int value) {
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -static_cast<long long>(value) : value) + ' ';
}

} // namespace prefs
