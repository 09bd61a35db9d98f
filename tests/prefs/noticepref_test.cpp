#include "prefs/noticepref.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using prefs::FileError;
using prefs::PrintedNumber;
using prefs::ReadSkipNotice;
using prefs::WriteNoticePref;

namespace {

// Each test runs in a fresh, empty working directory.
class NoticePrefTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saved = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    void TearDown() override {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir::setCurrent(saved);
    }

    static void Put(const QByteArray& content, const QString& name = "mivo.dat") {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(content.size(), file.write(content));
    }
    static QByteArray Content() {
        QFile file("mivo.dat");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static bool IsRoot() { return ::geteuid() == 0; }

    QTemporaryDir dir;
    QString saved;
};

} // namespace

TEST_F(NoticePrefTest, MissingFileShowsTheNotice) {
    EXPECT_FALSE(ReadSkipNotice("."));
}

TEST_F(NoticePrefTest, SkipsOnlyWhenTheFirstLineHoldsOne) {
    const struct {
        QByteArray content;
        const char* decimal;
        bool skip;
    } cases[] = {
        {" 1 \r\n", ".", true},
        {"1", ".", true},
        {"1\r\n", ",", true},
        {"   1   ", ".", true},
        {" 1 \r\n 0 \r\n", ".", true},
        {"1\rjunk", ".", true},
        {"1.0", ".", true},
        {"1,0", ",", true},
        {"1,0", ".", false},
        {"+1", ".", true},
        {" 0 \r\n", ".", false},
        {"0", ".", false},
        {"2", ".", false},
        {"-1", ".", false},
        {"", ".", false},
        {"\r\n1\r\n", ".", false},
        {"word", ".", false},
        {"1 word", ".", false},
        {"1\n", ".", false},
        {"\t1", ".", false},
        {QByteArray("\x00\x01\xFF\xFE", 4), ".", false},
        {QByteArray("1\x00", 2), ".", false},
        {" 1 \r\n" + QByteArray(8 << 20, 'x'), ".", true},
        {QByteArray(8 << 20, ' '), ".", false},
        {QByteArray(8 << 20, ' ') + "1", ".", false},
        // A line of up to 4096 characters is read, however it ends; a longer one without a line end is not.
        {" 1" + QByteArray(4094, ' '), ".", true},
        {" 1" + QByteArray(4095, ' '), ".", false},
        {" 1" + QByteArray(4094, ' ') + "\r\n", ".", true},
    };
    for (const auto& c : cases) {
        Put(c.content);
        EXPECT_EQ(c.skip, ReadSkipNotice(c.decimal)) << '"' << c.content.left(20).toStdString() << '"';
    }
}

TEST_F(NoticePrefTest, UnusualFilesShowTheNoticeWithoutWaiting) {
    ASSERT_TRUE(QDir().mkdir("mivo.dat"));
    EXPECT_FALSE(ReadSkipNotice("."));
    ASSERT_TRUE(QDir().rmdir("mivo.dat"));

    // Opening a pipe for reading would wait for a writer forever.
    ASSERT_EQ(0, ::mkfifo("mivo.dat", 0600));
    EXPECT_FALSE(ReadSkipNotice("."));
    ASSERT_TRUE(QFile::remove("mivo.dat"));

    ASSERT_TRUE(QFile::link("/dev/zero", "mivo.dat"));
    EXPECT_FALSE(ReadSkipNotice("."));
    ASSERT_TRUE(QFile::remove("mivo.dat"));

    Put(" 1 \r\n", "target.dat");
    ASSERT_TRUE(QFile::link("target.dat", "mivo.dat"));
    EXPECT_TRUE(ReadSkipNotice("."));
}

// Another program may replace the file by a pipe at any moment, also between a check of its type and the
// open. One thread swaps a regular file and a pipe in turn while another keeps reading; should a reading
// hang in a pipe, the watcher notices the stall and opens the pipe for writing to set it free.
TEST_F(NoticePrefTest, PipeSwappedInWhileReadingNeverBlocks) {
    Put(" 1 \r\n", "plain.dat");
    ASSERT_EQ(0, ::mkfifo("pipe.dat", 0600));
    const std::string pipePath = (dir.path() + "/pipe.dat").toStdString();
    constexpr int rounds = 20000;
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    std::atomic<int> skipped{0};
    std::atomic<bool> finished{false};
    std::atomic<int> swaps{0};

    std::thread swapper([&] {
        while (!stop)
            for (const char* name : {"plain.dat", "pipe.dat"})
                if (::link(name, "next.dat") == 0 && ::rename("next.dat", "mivo.dat") == 0)
                    ++swaps;
    });
    // The readings start once the file is there, and go on until one of them has found the regular file:
    // on a busy machine the swapper may not run at all while a fixed number of readings pass.
    std::thread reader([&] {
        while (swaps == 0 && !stop)
            std::this_thread::yield();
        for (int i = 0; (i < rounds || skipped == 0) && !stop; ++i) {
            skipped += ReadSkipNotice(".") ? 1 : 0;
            ++done;
        }
        finished = true;
    });

    bool blocked = false;
    int last = -1;
    auto since = std::chrono::steady_clock::now();
    const auto deadline = since + std::chrono::seconds(30);
    while (!finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto now = std::chrono::steady_clock::now();
        if (done != last || swaps == 0) { // the readings wait for the file before they start
            last = done;
            since = now;
        } else if (now - since > std::chrono::seconds(2)) {
            blocked = true;
        }
        if (blocked || now >= deadline) {
            // Ends the readings, and sets free one that waits in the pipe.
            stop = true;
            const int fd = ::open(pipePath.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }
    stop = true;
    reader.join();
    swapper.join();
    EXPECT_FALSE(blocked) << "a reading waited in the pipe after " << done << " rounds";
    EXPECT_GT(skipped, 0) << "the regular file was never read";
}

TEST_F(NoticePrefTest, UnreadableFileShowsTheNotice) {
    if (IsRoot())
        GTEST_SKIP() << "root reads every file";
    Put(" 1 \r\n");
    ASSERT_TRUE(QFile::setPermissions("mivo.dat", QFileDevice::WriteOwner));
    EXPECT_FALSE(ReadSkipNotice("."));
}

TEST_F(NoticePrefTest, ReadsTheFileOfTheCurrentWorkingDirectory) {
    ASSERT_TRUE(QDir().mkdir("elsewhere"));
    Put(" 1 \r\n", "elsewhere/mivo.dat");
    EXPECT_FALSE(ReadSkipNotice("."));
    ASSERT_TRUE(QDir::setCurrent("elsewhere"));
    EXPECT_TRUE(ReadSkipNotice("."));
    WriteNoticePref(0);
    EXPECT_FALSE(ReadSkipNotice("."));
    ASSERT_TRUE(QDir::setCurrent(".."));
    EXPECT_FALSE(QFile::exists("mivo.dat"));
}

TEST_F(NoticePrefTest, WritesTheExactLine) {
    WriteNoticePref(1);
    EXPECT_EQ(QByteArray("\x20\x31\x20\x0D\x0A"), Content());
    EXPECT_TRUE(ReadSkipNotice("."));
    EXPECT_TRUE(ReadSkipNotice(","));

    Put(" 1 \r\n and a much longer tail that must not survive\r\n");
    WriteNoticePref(0);
    EXPECT_EQ(QByteArray("\x20\x30\x20\x0D\x0A"), Content());
    EXPECT_FALSE(ReadSkipNotice("."));
}

TEST_F(NoticePrefTest, WriteFailuresAreRaised) {
    // Each failure names the file, its folder and the system's own reason.
    const auto reason = [](const std::string& why) {
        return "mivo.dat in " + QDir::currentPath().toStdString() + ": " + why;
    };
    ASSERT_TRUE(QDir().mkdir("mivo.dat"));
    try {
        WriteNoticePref(1);
        ADD_FAILURE() << "writing over a folder succeeded";
    } catch (const FileError& error) {
        EXPECT_EQ(reason("Is a directory"), std::string(error.what()));
    }
    ASSERT_TRUE(QDir().rmdir("mivo.dat"));

    // A full device accepts the open and refuses the bytes.
    ASSERT_TRUE(QFile::link("/dev/full", "mivo.dat"));
    try {
        WriteNoticePref(1);
        ADD_FAILURE() << "writing to a full device succeeded";
    } catch (const FileError& error) {
        EXPECT_EQ(reason("No space left on device"), std::string(error.what()));
    }
    ASSERT_TRUE(QFile::remove("mivo.dat"));

    // A pipe nobody reads must fail rather than wait.
    ASSERT_EQ(0, ::mkfifo("mivo.dat", 0600));
    try {
        WriteNoticePref(1);
        ADD_FAILURE() << "writing to a pipe without a reader succeeded";
    } catch (const FileError& error) {
        EXPECT_EQ(reason("No such device or address"), std::string(error.what()));
    }
}

// The folder is named as the shell shows it when $PWD names it, through the link the user followed;
// otherwise by the system's name. A folder deleted under the program is said to be gone.
TEST_F(NoticePrefTest, FailuresNameTheFolderAsTheShellDoes) {
    // The working folder is real/work, reached either directly or through link -> real.
    const std::string top = QDir(dir.path()).canonicalPath().toStdString();
    const std::string real = top + "/real/work";
    const std::string linked = top + "/link/work";
    const std::optional<std::string> pwd =
        std::getenv("PWD") ? std::optional<std::string>(std::getenv("PWD")) : std::nullopt;
    const std::string full = "Is a directory";
    const std::string gone = "the folder no longer exists";
    const struct {
        const char* what;
        std::optional<std::string> pwd;
        bool remove;
        std::string message;
    } cases[] = {
        {"through a link", linked, false, "mivo.dat in " + linked + ": " + full},
        {"by its own name", real, false, "mivo.dat in " + real + ": " + full},
        {"$PWD naming another folder", top, false, "mivo.dat in " + real + ": " + full},
        {"$PWD not a path", std::string("work"), false, "mivo.dat in " + real + ": " + full},
        {"no $PWD", std::nullopt, false, "mivo.dat in " + real + ": " + full},
        {"deleted, through a link", linked, true, "mivo.dat in " + linked + ": " + gone},
        {"deleted, by its own name", real, true, "mivo.dat in " + real + ": " + gone},
        {"deleted, $PWD naming another folder", top, true, "mivo.dat in " + real + ": " + gone},
        {"deleted, no $PWD", std::nullopt, true, "mivo.dat in " + real + ": " + gone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(real + "/mivo.dat")));
        ASSERT_TRUE(QFile::link(QStringLiteral("real"), QStringLiteral("link")));
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(c.pwd == linked ? linked : real)));
        if (c.pwd)
            ::setenv("PWD", c.pwd->c_str(), 1);
        else
            ::unsetenv("PWD");
        if (c.remove) {
            ASSERT_TRUE(QDir(QString::fromStdString(real)).removeRecursively());
        }
        try {
            WriteNoticePref(1);
            ADD_FAILURE() << "the write succeeded";
        } catch (const FileError& error) {
            EXPECT_EQ(c.message, std::string(error.what()));
        }
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        ASSERT_TRUE(QDir(QStringLiteral("real")).removeRecursively());
        ASSERT_TRUE(QFile::remove(QStringLiteral("link")));
    }
    if (pwd)
        ::setenv("PWD", pwd->c_str(), 1);
    else
        ::unsetenv("PWD");
}

TEST_F(NoticePrefTest, ReadOnlyFolderKeepsTheOldValue) {
    if (IsRoot())
        GTEST_SKIP() << "root writes into read-only folders";
    Put(" 1 \r\n");
    ASSERT_TRUE(QFile::setPermissions("mivo.dat", QFileDevice::ReadOwner));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_THROW(WriteNoticePref(0), FileError);
    EXPECT_EQ(QByteArray(" 1 \r\n"), Content());
}

TEST_F(NoticePrefTest, WritableFileInAReadOnlyFolderIsWrittenInPlace) {
    if (IsRoot())
        GTEST_SKIP() << "root writes into read-only folders";
    Put(" 1 \r\n");
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    WriteNoticePref(0);
    EXPECT_EQ(QByteArray(" 0 \r\n"), Content());
}

TEST(PrintedNumber, PadsTheDigitsWithSpaces) {
    EXPECT_EQ(" 1 ", PrintedNumber(1));
    EXPECT_EQ(" 0 ", PrintedNumber(0));
    EXPECT_EQ(" 42 ", PrintedNumber(42));
    EXPECT_EQ("-7 ", PrintedNumber(-7));
}
