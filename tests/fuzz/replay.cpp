// Feeds a fuzz target each file of the folders (or the files) that it is given, as libFuzzer would. Fails by crashing,
// as the target does; a missing folder holds no inputs.

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        QStringList files;
        if (!QFileInfo::exists(argv[i]))
            continue;
        if (QFileInfo(argv[i]).isDir()) {
            for (QDirIterator it(argv[i], QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                files.append(it.next());
            files.sort();
        } else {
            files.append(argv[i]);
        }
        for (const QString &name : files) {
            QFile file(name);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            std::printf("%s\n", qPrintable(name));
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
            ++inputs;
        }
    }
    std::printf("%d inputs\n", inputs);
    return inputs > 0 ? 0 : 1;
}
