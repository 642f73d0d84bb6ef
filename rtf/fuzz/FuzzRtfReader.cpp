// libFuzzer target for the RTF reader: any bytes, read as RTF, must load
// without a crash, hang or sanitizer report, and what was read must survive a
// write and a second read, whole. Run, here for five minutes (a crash leaves
// its input as crash-* in the current folder; a line indented further goes on
// the one above):
//   apt-get install -y clang-14 libclang-rt-14-dev
//   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DSKRIBOLO_FUZZ=ON
//       -DSKRIBOLO_BUILD_TESTS=OFF -DSKRIBOLO_BUILD_BENCH=OFF
//   cmake --build build-fuzz -j4 --target fuzz_rtfreader
//   mkdir -p build-fuzz/corpus build-fuzz/seeds
//   soffice --headless --convert-to rtf --outdir build-fuzz/seeds tests/rtf/fixtures/*.fodt
//   cp tests/rtf/fixtures/*.rtf build-fuzz/seeds/
//   build-fuzz/bin/fuzz_rtfreader build-fuzz/corpus build-fuzz/seeds rtf/fuzz/corpus
//       -max_total_time=300 -max_len=65536 -timeout=10 -rss_limit_mb=2048
// The corpus of real documents (tests/rtf/corpus) makes good seeds too.
// An input that breaks the invariants below is run alone with
// build-fuzz/bin/fuzz_rtfreader FILE; once mended it goes into
// rtf/fuzz/corpus, under a name that says what it holds.
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include "rtf/fuzz/FuzzSupport.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::startQt(argc, argv);
    return 0;
}

// The paragraphs' text with each run of characters that hold kept groups as
// one: two groups side by side, such as deletions that a kept header once
// stood between, may be read again as one.
static QString shownText(const QTextDocument &document)
{
    QString text = FuzzSupport::paragraphText(document);
    text.replace(QRegularExpression(QStringLiteral("%1+").arg(QChar(RtfFormat::KeptGroupChar))),
                 QString(QChar(RtfFormat::KeptGroupChar)));
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument document;
    RtfReader::read(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), document);
    const QByteArray written = RtfWriter::write(document);
    QTextDocument again;
    RtfReader::read(written, again);
    if (shownText(again) != shownText(document))
        __builtin_trap(); // our own output must read back to the same text
    if (RtfLoss::stored(again) != RtfLoss::None)
        __builtin_trap(); // and hold nothing that a second save would lose
    // Our own file, once read, is written back byte for byte: every format
    // it states is read as written. (The first save may differ from the
    // second only where two formats in the input look the same.)
    const QByteArray rewritten = RtfWriter::write(again);
    QTextDocument third;
    RtfReader::read(rewritten, third);
    if (RtfWriter::write(third) != rewritten)
        __builtin_trap();
    return 0;
}
