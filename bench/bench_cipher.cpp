// Speed and memory of the file cipher, printed as ratios against baselines
// measured in the same run: the plain byte loop, memcpy, and cp + sync; and of
// the password cipher against cp + sync, age (X25519 recipient) and gpg
// (symmetric AES-256, no compression) on the same file, each followed by a
// sync of its output, and the number of cores it ran on.
//
//   bench_cipher [--buffer-mib N] [--file-mib N] [--dir FOLDER] [--rounds N] [--no-password | --only-password]
//
// Every figure is the best (in memory) or the median (end to end) of several
// repetitions, so that one preemption on a busy machine does not decide it.
// The end-to-end runs happen in child processes (this program started again
// with --child), so each one's peak resident memory is its own; each round runs
// the engine's encryption, its decryption, cp + sync and the same amount of
// in-memory encryption one after the other, every one from the same start: the
// file read once into the page cache and nothing left unwritten.
#include "Median.h"
#include "PeakMemory.h"

#include "encryption/CipherTransform.h"
#include "encryption/FileCipher.h"
#include "encryption/PasswordCipher.h"
#include "encryption/SecretBytes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/resource.h>

using CipherTransform::Keys;

namespace {

const Keys keys = CipherTransform::keysFrom(52845, 22719);
constexpr double mib = 1024.0 * 1024.0;

// Keeps the compiler from dropping work whose result is never read.
void consume(const void *p)
{
    asm volatile("" : : "r"(p) : "memory");
}

// The transform as anyone would first write it, as the baseline.
__attribute__((noinline)) quint16 plainEncrypt(const quint8 *in, quint8 *out, std::size_t n, Keys k)
{
    quint16 s = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const quint8 c = quint8(in[i] ^ (s >> 8));
        out[i] = c;
        s = quint16((s + c) * k.multiplier + k.addend);
    }
    return s;
}

__attribute__((noinline)) quint16 plainDecrypt(const quint8 *in, quint8 *out, std::size_t n, Keys k)
{
    quint16 s = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const quint8 c = in[i];
        out[i] = quint8(c ^ (s >> 8));
        s = quint16((s + c) * k.multiplier + k.addend);
    }
    return s;
}

// Best of a few runs, in MB/s (10^6 bytes a second).
template<typename F>
double best(std::size_t bytes, int runs, F &&work)
{
    work(); // warms up the caches, the branch predictors and the clock
    double bestSeconds = 1e30;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        work();
        bestSeconds = std::min(bestSeconds, double(t.nsecsElapsed()) * 1e-9);
    }
    return double(bytes) / bestSeconds / 1e6;
}

void fill(quint8 *p, std::size_t n, quint32 seed)
{
    QRandomGenerator rng(seed);
    rng.fillRange(reinterpret_cast<quint32 *>(p), n / 4);
}

const QString benchPassword = QStringLiteral("Příliš žluťoučký kůň");

// The password cipher in place as the dialog runs it: temporary file beside
// the target, committed and synced, the replaced input closed on a thread.
// Returns when the key was ready: the first chunk's progress, a millisecond
// or so after the derivation ended.
double sealInPlace(const QString &direction, const QString &path, const QElapsedTimer &clock)
{
    QFile input(path);
    QSaveFile output(path);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !output.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        std::exit(2);
    const SecretBytes password = SecretBytes::fromText(benchPassword);
    double keyReady = 0;
    const auto progress = [&](int percent) {
        if (percent > 0 && keyReady == 0)
            keyReady = double(clock.nsecsElapsed()) * 1e-9;
    };
    if (direction == "seal")
        PasswordCipher::encrypt(input, input.size(), output, password, PasswordCipher::standardCost(), progress);
    else
        PasswordCipher::decrypt(input, input.size(), output, password, progress);
    FileCipher::commit(output);
    FileCipher::closeInBackground(input);
    return keyReady;
}

// Child: one end-to-end run; prints "<seconds> <peak KiB> <seconds until the key was ready>".
int child(const QString &direction, const QString &path)
{
    QElapsedTimer t;
    t.start();
    double keyReady = 0;
    if (direction == "seal" || direction == "unseal")
        keyReady = sealInPlace(direction, path, t);
    else
        FileCipher::transformFile(path, QString(),
                                  direction == "encrypt" ? FileCipher::Direction::Encrypt : FileCipher::Direction::Decrypt,
                                  keys);
    std::printf("%.6f %lld %.6f\n", double(t.nsecsElapsed()) * 1e-9, peakResidentKiB(), keyReady);
    return 0;
}

struct ChildResult
{
    double seconds = 0;
    long peakKib = 0;
    double keyReady = 0; // the password cipher's key derivation
    // The whole child process: its start, and its exit, which waits for the
    // replaced file's blocks to be freed (the engine leaves that to a thread).
    double processSeconds = 0;
};

ChildResult runChild(const QString &direction, const QString &path)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {"--child", direction, path});
    p.waitForFinished(-1);
    const double processSeconds = double(t.nsecsElapsed()) * 1e-9;
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (p.exitCode() != 0 || parts.size() != 3) {
        std::fprintf(stderr, "child failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    return {parts[0].toDouble(), parts[1].toLong(), parts[2].toDouble(), processSeconds};
}

// Processor time (user + system) of the children waited for so far: unlike
// the wall clock it hardly moves with the machine's load.
double childrenCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto s = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

double seconds(const QString &shell)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("/bin/sh"), {"-c", shell});
    p.waitForFinished(-1);
    return double(t.nsecsElapsed()) * 1e-9;
}

// The same start for every timed run: earlier writes on disk, and the whole
// file in the page cache, as after a user has just saved or copied it.
void settle(const QString &path)
{
    seconds(QStringLiteral("sync"));
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        std::vector<char> buffer(std::size_t(4) << 20);
        while (f.read(buffer.data(), qint64(buffer.size())) > 0) {
        }
    }
}

void verdict(const char *what, double value, const char *op, double bound)
{
    const bool ok = std::strcmp(op, ">=") == 0 ? value >= bound
                    : std::strcmp(op, "<") == 0 ? value < bound
                                                : value <= bound;
    std::printf("  %-58s %7.2f  (goal %s %.2f: %s)\n", what, value, op, bound, ok ? "met" : "NOT met");
}

// A shell command followed by a sync of the file it wrote and of its folder,
// the durability our engine gives its output before it reports success.
QString durably(const QString &command, const QString &written)
{
    return QStringLiteral("%1 && sync '%2' '%3'").arg(command, written, QFileInfo(written).absolutePath());
}

// The processors this process may run on (taskset narrows them).
int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
}

// The password cipher in place against cp + sync, age and gpg on the same
// file, each from the same start and each followed by a sync of its output.
bool passwordCipher(const QString &path, qint64 fileBytes, int rounds, const QByteArray &middle)
{
    const QString age = QStandardPaths::findExecutable("age");
    const QString ageKeygen = QStandardPaths::findExecutable("age-keygen");
    const QString gpg = QStandardPaths::findExecutable("gpg");
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString identity = folder + "/age.key";
    if (!age.isEmpty() && !ageKeygen.isEmpty())
        seconds(QStringLiteral("'%1' -o '%2' 2>/dev/null").arg(ageKeygen, identity));
    const QString recipient = [&] {
        QProcess p;
        p.start(ageKeygen, {"-y", identity});
        p.waitForFinished(-1);
        return QString::fromLatin1(p.readAllStandardOutput().trimmed());
    }();
    const QString gpgHome = folder + "/gnupg";
    QDir().mkpath(gpgHome);
    QFile::setPermissions(gpgHome, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString gpgCommon = QStringLiteral("'%1' --homedir '%2' --batch --yes --quiet --pinentry-mode loopback "
                                             "--passphrase 'Prilis zlutoucky kun'")
                                  .arg(gpg, gpgHome);
    const bool haveAge = !age.isEmpty() && !recipient.isEmpty();
    const bool haveGpg = !gpg.isEmpty();

    std::vector<double> seal, unseal, sealStreams, unsealStreams, derive, copies, ageEnc, ageDec, gpgEnc, gpgDec;
    std::vector<double> sealCpu, unsealCpu, ageEncCpu, ageDecCpu;
    long sealPeak = 0, unsealPeak = 0;
    std::printf("\nPassword cipher, %lld MiB file in place, durable, on %d cores (medians of %d rounds, seconds):\n",
                fileBytes >> 20, usableCores(), rounds);
    for (int r = 0; r < rounds; ++r) {
        settle(path);
        double cpu = childrenCpuSeconds();
        const ChildResult enc = runChild("seal", path);
        sealCpu.push_back(childrenCpuSeconds() - cpu);
        settle(path);
        cpu = childrenCpuSeconds();
        const ChildResult dec = runChild("unseal", path);
        unsealCpu.push_back(childrenCpuSeconds() - cpu);
        derive.push_back(enc.keyReady);
        derive.push_back(dec.keyReady);
        seal.push_back(enc.seconds);
        unseal.push_back(dec.seconds);
        sealStreams.push_back(enc.seconds - enc.keyReady);
        unsealStreams.push_back(dec.seconds - dec.keyReady);
        sealPeak = std::max(sealPeak, enc.peakKib);
        unsealPeak = std::max(unsealPeak, dec.peakKib);
        settle(path);
        copies.push_back(seconds(durably(QStringLiteral("cp '%1' '%1.copy'").arg(path), path + ".copy")));
        QFile::remove(path + ".copy");
        if (haveAge) {
            settle(path);
            cpu = childrenCpuSeconds();
            ageEnc.push_back(seconds(durably(QStringLiteral("'%1' -r '%2' -o '%3.age' '%3'").arg(age, recipient, path),
                                             path + ".age")));
            ageEncCpu.push_back(childrenCpuSeconds() - cpu);
            settle(path + ".age");
            cpu = childrenCpuSeconds();
            ageDec.push_back(seconds(durably(QStringLiteral("'%1' -d -i '%2' -o '%3.out' '%3.age'").arg(age, identity, path),
                                             path + ".out")));
            ageDecCpu.push_back(childrenCpuSeconds() - cpu);
            QFile::remove(path + ".age");
            QFile::remove(path + ".out");
        }
        if (haveGpg) {
            settle(path);
            gpgEnc.push_back(seconds(durably(QStringLiteral("%1 --symmetric --cipher-algo AES256 -z 0 -o '%2.gpg' '%2'")
                                                 .arg(gpgCommon, path), path + ".gpg")));
            settle(path + ".gpg");
            gpgDec.push_back(seconds(durably(QStringLiteral("%1 -d -o '%2.out' '%2.gpg'").arg(gpgCommon, path),
                                             path + ".out")));
            QFile::remove(path + ".gpg");
            QFile::remove(path + ".out");
        }
        std::printf("  round %d: encrypt %.2f (key %.2f), decrypt %.2f (key %.2f); cp + sync %.2f; age %.2f / %.2f; "
                    "gpg %.2f / %.2f\n",
                    r + 1, enc.seconds, enc.keyReady, dec.seconds, dec.keyReady, copies.back(),
                    haveAge ? ageEnc.back() : 0.0, haveAge ? ageDec.back() : 0.0, haveGpg ? gpgEnc.back() : 0.0,
                    haveGpg ? gpgDec.back() : 0.0);
        seconds(QStringLiteral("sync"));
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    f.seek(fileBytes / 2);
    const bool restored = f.read(1 << 20) == middle && f.size() == fileBytes;

    const double kdf = median(derive);
    const double sealStream = median(sealStreams), unsealStream = median(unsealStreams);
    const double copy = median(copies);
    const long derivationKiB = long(PasswordCipher::standardCost().memoryKiB);
    std::printf("  key derivation %.2f (Argon2id, %u passes, %u MiB)\n", kdf, PasswordCipher::standardCost().passes,
                PasswordCipher::standardCost().memoryKiB >> 10);
    std::printf("  encrypt %.2f with the derivation, %.2f without (%.0f MB/s), peak RSS %ld KiB\n", median(seal),
                sealStream, double(fileBytes) / sealStream / 1e6, sealPeak);
    std::printf("  decrypt %.2f with the derivation, %.2f without (%.0f MB/s), peak RSS %ld KiB\n", median(unseal),
                unsealStream, double(fileBytes) / unsealStream / 1e6, unsealPeak);
    std::printf("  processor time, derivation included: encrypt %.2f, decrypt %.2f\n", median(sealCpu),
                median(unsealCpu));
    std::printf("  cp + sync %.2f (%.0f MB/s)\n", copy, double(fileBytes) / copy / 1e6);
    if (haveAge)
        std::printf("  age + sync: encrypt %.2f, decrypt %.2f (processor time %.2f, %.2f)\n", median(ageEnc),
                    median(ageDec), median(ageEncCpu), median(ageDecCpu));
    if (haveGpg)
        std::printf("  gpg + sync: encrypt %.2f, decrypt %.2f\n", median(gpgEnc), median(gpgDec));
    std::printf("  decrypted file equals the original: %s\n\nRatios (on %d cores, the derivation counted apart):\n",
                restored ? "yes" : "NO", usableCores());
    verdict("password encrypt / (cp + sync)", sealStream / copy, "<=", 1.3);
    verdict("password decrypt / (cp + sync)", unsealStream / copy, "<=", 1.3);
    if (haveAge) {
        verdict("password encrypt / (age -r + sync)", sealStream / median(ageEnc), "<=", 0.5);
        verdict("password decrypt / (age -d + sync)", unsealStream / median(ageDec), "<=", 0.5);
        std::printf("  %-58s %7.2f\n", "password encrypt (with derivation) / (age -r + sync)", median(seal) / median(ageEnc));
        std::printf("  %-58s %7.2f\n", "password decrypt (with derivation) / (age -d + sync)", median(unseal) / median(ageDec));
    } else {
        std::printf("  age is not installed (apt-get install age): no comparison\n");
    }
    if (haveGpg) {
        std::printf("  %-58s %7.2f\n", "password encrypt / (gpg + sync)", sealStream / median(gpgEnc));
        std::printf("  %-58s %7.2f\n", "password decrypt / (gpg + sync)", unsealStream / median(gpgDec));
    } else {
        std::printf("  gpg is not installed (apt-get install gnupg): no comparison\n");
    }
    verdict("peak RSS of encrypt beyond the derivation's (MiB)", double(sealPeak - derivationKiB) / 1024.0, "<", 64);
    verdict("peak RSS of decrypt beyond the derivation's (MiB)", double(unsealPeak - derivationKiB) / 1024.0, "<", 64);
    return restored;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--child")
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"buffer-mib", "In-memory buffer size in MiB.", "n", "256"});
    parser.addOption({"file-mib", "End-to-end file size in MiB (0 skips it).", "n", "1024"});
    parser.addOption({"dir", "Folder for the temporary file.", "folder", QDir::tempPath()});
    parser.addOption({"rounds", "Rounds of the end-to-end runs.", "n", "3"});
    parser.addOption({"no-password", "Skip the password cipher against age and gpg."});
    parser.addOption({"only-password", "Only the password cipher against cp, age and gpg."});
    parser.process(app);

    const std::size_t n = std::size_t(parser.value("buffer-mib").toULongLong()) << 20;
    std::vector<quint8> in(n), out(n);
    fill(in.data(), n, 1);
    std::memset(out.data(), 0, n); // touch it, so page faults stay out of the timings

    const char *kernelName[] = {"scalar", "SSE2", "AVX2", "AVX-512"};
    std::printf("Cipher benchmark: %zu MiB buffer, decrypt kernel %s, %u hardware threads\n\n", n >> 20,
                kernelName[int(CipherTransform::bestKernel())], std::thread::hardware_concurrency());

    const bool onlyPassword = parser.isSet("only-password");
    if (!onlyPassword) {
        const int runs = 5;
        const double plainEnc = best(n, runs, [&] { plainEncrypt(in.data(), out.data(), n, keys); consume(out.data()); });
        const double fastEnc = best(n, runs, [&] { CipherTransform::encrypt(in, out, keys); consume(out.data()); });
        const double plainDec = best(n, runs, [&] { plainDecrypt(in.data(), out.data(), n, keys); consume(out.data()); });
        const double copy = best(n, runs, [&] { std::memcpy(out.data(), in.data(), n); consume(out.data()); });
        const double fastDec = best(n, runs, [&] { CipherTransform::decrypt(in, out, keys); consume(out.data()); });
        const double sse2Dec = best(n, runs, [&] {
            CipherTransform::decryptWith(CipherTransform::Kernel::Sse2, in, out, keys);
            consume(out.data());
        });
        // A processor without AVX2 would stop at its first instruction: 0 then means not run.
        const double avx2Dec = !CipherTransform::supports(CipherTransform::Kernel::Avx2) ? 0 : best(n, runs, [&] {
            CipherTransform::decryptWith(CipherTransform::Kernel::Avx2, in, out, keys);
            consume(out.data());
        });
        const double oneCoreDec = best(n, runs, [&] {
            CipherTransform::decryptWith(CipherTransform::bestKernel(), in, out, keys, 0, 1);
            consume(out.data());
        });

        std::printf("In memory (MB/s):\n");
        std::printf("  plain loop encrypt %9.0f   engine encrypt %9.0f\n", plainEnc, fastEnc);
        std::printf("  plain loop decrypt %9.0f   engine decrypt %9.0f   (SSE2 only %.0f, AVX2 only %.0f, one core %.0f)\n",
                    plainDec, fastDec, sse2Dec, avx2Dec, oneCoreDec);
        std::printf("  memcpy             %9.0f\n\n", copy);
        std::printf("Ratios:\n");
        verdict("encrypt / plain serial loop", fastEnc / plainEnc, ">=", 1.25);
        verdict("decrypt / memcpy", fastDec / copy, ">=", 0.5);
        std::printf("  %-58s %7.2f\n", "decrypt / plain serial loop", fastDec / plainDec);
    }

    const qint64 fileBytes = parser.value("file-mib").toLongLong() << 20;
    if (fileBytes <= 0)
        return 0;
    // In-memory encryption of as many bytes as the file, in passes over the
    // buffer, timed in each round beside the file runs.
    const auto encryptInMemory = [&] {
        QElapsedTimer t;
        t.start();
        for (qint64 done = 0; done < fileBytes; done += qint64(n)) {
            const std::size_t len = std::size_t(std::min<qint64>(qint64(n), fileBytes - done));
            CipherTransform::encrypt(std::span(in).first(len), std::span(out).first(len), keys);
            consume(out.data());
        }
        return double(t.nsecsElapsed()) * 1e-9;
    };

    QTemporaryDir dir(QDir(parser.value("dir")).filePath("skribolo-bench-XXXXXX"));
    const QString path = dir.filePath("file.bin");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
            return 1;
        }
        std::vector<quint8> chunk(std::size_t(4) << 20);
        for (qint64 done = 0; done < fileBytes; done += qint64(chunk.size())) {
            fill(chunk.data(), chunk.size(), quint32(done >> 20));
            f.write(reinterpret_cast<const char *>(chunk.data()), qint64(chunk.size()));
        }
    }
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        f.seek(fileBytes / 2);
        return f.read(1 << 20);
    }();

    const int rounds = std::max(1, parser.value("rounds").toInt());
    if (onlyPassword)
        return passwordCipher(path, fileBytes, rounds, before) ? 0 : 1;
    std::vector<double> encSeconds, decSeconds, cpSeconds, memSeconds;
    long encPeak = 0, decPeak = 0;
    for (int r = 0; r < rounds; ++r) {
        settle(path);
        const ChildResult enc = runChild("encrypt", path);
        settle(path);
        const ChildResult dec = runChild("decrypt", path);
        settle(path);
        cpSeconds.push_back(seconds(QStringLiteral("cp '%1' '%1.copy' && sync").arg(path)));
        QFile::remove(path + ".copy");
        seconds(QStringLiteral("sync"));
        memSeconds.push_back(encryptInMemory());
        encSeconds.push_back(enc.seconds);
        decSeconds.push_back(dec.seconds);
        encPeak = std::max(encPeak, enc.peakKib);
        decPeak = std::max(decPeak, dec.peakKib);
        std::printf("  round %d: encrypt %.2f s (process %.2f), decrypt %.2f s (process %.2f), cp + sync %.2f s, "
                    "in-memory encrypt %.2f s\n",
                    r + 1, enc.seconds, enc.processSeconds, dec.seconds, dec.processSeconds, cpSeconds.back(),
                    memSeconds.back());
    }
    const double encMedian = median(encSeconds), decMedian = median(decSeconds);
    const double cpSync = median(cpSeconds), inMemoryEncrypt = median(memSeconds);

    QFile f(path);
    f.open(QIODevice::ReadOnly);
    f.seek(fileBytes / 2);
    const bool restored = f.read(1 << 20) == before && f.size() == fileBytes;

    std::printf("\nEnd to end, %lld MiB file in place, durably written (medians of %d rounds, seconds):\n",
                fileBytes >> 20, rounds);
    std::printf("  encrypt %.2f (%.0f MB/s), peak RSS %ld KiB\n", encMedian, double(fileBytes) / encMedian / 1e6,
                encPeak);
    std::printf("  decrypt %.2f (%.0f MB/s), peak RSS %ld KiB\n", decMedian, double(fileBytes) / decMedian / 1e6,
                decPeak);
    std::printf("  cp + sync %.2f, in-memory encrypt of the same size %.2f\n", cpSync, inMemoryEncrypt);
    std::printf("  decrypted file equals the original: %s\n\n", restored ? "yes" : "NO");
    std::printf("Ratios:\n");
    verdict("end-to-end encrypt / in-memory encrypt", encMedian / inMemoryEncrypt, "<=", 1.2);
    verdict("end-to-end decrypt / (cp + sync)", decMedian / cpSync, "<=", 1.5);
    verdict("peak RSS of encrypt run (MiB)", double(encPeak) / 1024.0, "<", 64);
    verdict("peak RSS of decrypt run (MiB)", double(decPeak) / 1024.0, "<", 64);
    if (!restored || parser.isSet("no-password"))
        return restored ? 0 : 1;
    return passwordCipher(path, fileBytes, rounds, before) ? 0 : 1;
}
