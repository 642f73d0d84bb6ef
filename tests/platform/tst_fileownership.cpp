// A file replaced by the program's writers (a document saved, a file
// encrypted or decrypted) keeps its owner and group; a new file does not
// take anyone else's.
#include "documents/DocumentFile.h"
#include "encryption/FileCipher.h"

#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Neither the one running the tests nor root.
constexpr uid_t otherUid = 4242;
constexpr gid_t otherGid = 4343;

// What the tests compare about a file: its owner, its group and its permission bits.
struct Owner
{
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

Owner ownerOf(const QString &path)
{
    // stat() follows symbolic links, so for a link this describes the file it leads to.
    struct stat st{};
    // A file that cannot be examined gets ids that match none of the expected ones, so the
    // comparison fails.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {uid_t(-1), gid_t(-1), 0};
    // The mask drops the file type and keeps the permission bits, so the mode can be compared with
    // 0640 directly.
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

} // namespace

// Gives a file to a foreign user, lets one of the writers replace it and looks at the owner
// afterwards. Changing the owner needs privileges; without them each row is skipped.
class TestFileOwnership : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replacedFileKeepsOwner_data();
    void replacedFileKeepsOwner();
};

void TestFileOwnership::replacedFileKeepsOwner_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("written"); // the path the writer is given: "file", "link" or "new"
    // Each writer is run on the file itself and through a link to it.
    for (const char *writer : {"document", "cipher in place", "cipher to an existing output"}) {
        QTest::addRow("%s", writer) << writer << "file";
        QTest::addRow("%s, through a symbolic link", writer) << writer << "link";
    }
    QTest::newRow("document, new file") << "document" << "new";
    QTest::newRow("cipher, new output") << "cipher to an existing output" << "new";
}

void TestFileOwnership::replacedFileKeepsOwner()
{
    QFETCH(QString, writer);
    QFETCH(QString, written);
    QTemporaryDir dir;
    const QString file = dir.filePath("file.bin");
    const QString link = dir.filePath("link.bin");
    const QString source = dir.filePath("source.bin");
    TestFiles::write(file, "old content");
    TestFiles::write(source, "new content");
    // The link's target is a bare name, resolved from the folder that holds the link.
    QVERIFY(QFile::link("file.bin", link));
    // Read and write for the owner and read for the group is mode 0640, which is looked for again
    // at the end.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    if (::chown(QFile::encodeName(file).constData(), otherUid, otherGid) != 0)
        QSKIP("giving a file to another user needs privileges");

    const QString path = written == "new" ? dir.filePath("new.bin") : written == "link" ? link : file;
    if (writer == "document") {
        QTextDocument document(QStringLiteral("new content"));
        DocumentFile::save(document, path);
    } else if (writer == "cipher in place") {
        FileCipher::transformFile(path, QString(), FileCipher::Direction::Encrypt, CipherTransform::keysFrom(3, 5));
    } else {
        FileCipher::transformFile(source, path, FileCipher::Direction::Encrypt, CipherTransform::keysFrom(3, 5));
    }
    // Shows that the writer did its work; a file left alone would keep its owner anyway.
    QVERIFY(TestFiles::contents(path) != "old content");

    const Owner after = ownerOf(path);
    // A new file belongs to the effective user, even with a foreign user's file next to it, and
    // that file must not change hands.
    if (written == "new") {
        QCOMPARE(after.uid, ::geteuid());
        QCOMPARE(ownerOf(file).uid, otherUid);
        return;
    }
    QCOMPARE(after.uid, otherUid);
    QCOMPARE(after.gid, otherGid);
    QCOMPARE(after.mode, mode_t(0640));
    // The file behind the link was to be replaced, not the link itself.
    QVERIFY(QFileInfo(link).isSymLink());
}

QTEST_GUILESS_MAIN(TestFileOwnership)
#include "tst_fileownership.moc"
