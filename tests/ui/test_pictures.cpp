// The program's pictures: every name the screens use is compiled in at the size they lay it out
// for, look-up ignores case and prefers the program's own pictures to files, a missing name gives
// no picture without a word, and the pictures keep the colour rules the screens draw them by.
#include "kit/Pictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Named {
    const char* name;
    int width;
    int height;
};

// Every picture the screens ask for, at the size they are laid out for.
const Named kPictures[] = {
    {"Associados", 64, 64},    {"Atividades", 64, 64},
    {"usuario", 64, 64},       {"BloqueMain", 64, 64},
    {"sair_programa", 66, 66}, {"Copia", 64, 64},
    {"Restaura", 64, 64},      {"Verifica", 64, 64},
    {"Ajustes", 64, 64},       {"Incluir", 64, 64},
    {"Alterar", 64, 64},       {"Excluir", 64, 64},
    {"Anonimizar", 64, 64},    {"Atualizar", 64, 64},
    {"Imprimir", 64, 64},      {"Exportar", 64, 64},
    {"Relatorios", 64, 64},    {"Voltar", 64, 64},
    {"Grava", 32, 32},         {"Cancela", 32, 32},
    {"KEYS02", 32, 32},        {"keys01", 317, 452},
    {"Bloqueado", 256, 256},   {"SplashORQ", 502, 502},
    {"wallpaper", 990, 102},   {"Terceira_Idade", 506, 337},
    {"A01", 160, 160},         {"A02", 160, 160},
    {"A03", 160, 160},         {"A04", 160, 160},
    {"A05", 160, 160},         {"A06", 160, 160},
    {"A07", 160, 160},         {"A08", 160, 160},
    {"A09", 160, 160},         {"A10", 160, 160},
    {"A11", 160, 160},         {"A12", 160, 160},
    {"A13", 160, 160},         {"A14", 160, 160},
    {"A15", 160, 160},         {"A16", 160, 160},
    {"ORQ", 32, 32},           {"ORQ_NEW", 32, 32},
    {"user", 32, 32},          {"Dossie", 32, 32},
};

// A picture as the splash and the About animation load it: composed onto opaque black.
QImage onBlack(const QPixmap& pixmap) {
    QImage out(pixmap.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.drawPixmap(0, 0, pixmap);
    return out;
}

// Counts the pixels of `image` whose colour is exactly `colour`.
int countOf(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

// Writes a w x h PNG to path.
void writePng(const QString& path, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(path, "PNG"));
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void everyNameAtItsSize_data();
    void everyNameAtItsSize();
    void resourcesHoldExactlyTheNamedPictures();
    void lookUpIgnoresCase_data();
    void lookUpIgnoresCase();
    void missingNameGivesNoPictureQuietly_data();
    void missingNameGivesNoPictureQuietly();
    void ownPicturesComeBeforeFiles();
    void splashShowsOnlyItsOwnPixels();
    void wallpaperKeyColourIsOneCorner();
    void animationFramesStandOnBlackAndMove();
};

void TestPictures::everyNameAtItsSize_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (const Named& p : kPictures)
        QTest::newRow(p.name) << QString::fromLatin1(p.name) << QSize(p.width, p.height);
}

void TestPictures::everyNameAtItsSize() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QPixmap pixmap = reg::picture(name);
    QVERIFY2(QFile::exists(":/pictures/" + name + ".png"), "not compiled in under its own name");
    QCOMPARE(pixmap.size(), size);
    QVERIFY(reg::hasPicture(name));
    QVERIFY(!reg::pictureIcon(name).isNull());
}

void TestPictures::resourcesHoldExactlyTheNamedPictures() {
    reg::hasPicture(QStringLiteral("ORQ")); // registers the resources
    QSet<QString> expected;
    for (const Named& p : kPictures)
        expected.insert(QString::fromLatin1(p.name) + ".png");
    const QStringList listed = QDir(QStringLiteral(":/pictures")).entryList(QDir::Files);
    QCOMPARE(QSet<QString>(listed.begin(), listed.end()), expected);
}

void TestPictures::lookUpIgnoresCase_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("stored");
    QTest::newRow("all capitals") << "GRAVA"
                                  << "Grava";
    QTest::newRow("all lower") << "keys02"
                               << "KEYS02";
    QTest::newRow("mixed") << "sPlAsHoRq"
                           << "SplashORQ";
    QTest::newRow("capital first") << "Usuario"
                                   << "usuario";
    QTest::newRow("with underscore") << "TERCEIRA_IDADE"
                                     << "Terceira_Idade";
    QTest::newRow("frame") << "a07"
                           << "A07";
}

void TestPictures::lookUpIgnoresCase() {
    QFETCH(QString, asked);
    QFETCH(QString, stored);
    const QPixmap got = reg::picture(asked);
    QVERIFY(!got.isNull());
    QCOMPARE(got.toImage(), QImage(":/pictures/" + stored + ".png").convertToFormat(got.toImage().format()));
    // Both spellings reach the one cached pixmap rather than decoding the file again.
    QCOMPARE(got.cacheKey(), reg::picture(stored).cacheKey());
}

void TestPictures::missingNameGivesNoPictureQuietly_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("logout") << "logout";
    QTest::newRow("LOGOUT") << "LOGOUT";
    QTest::newRow("unknown") << "no_such_picture";
    QTest::newRow("empty") << "";
    QTest::newRow("missing file") << "/nonexistent/folder/picture.png";
}

void TestPictures::missingNameGivesNoPictureQuietly() {
    QFETCH(QString, name);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QVERIFY(reg::picture(name).isNull());
    QVERIFY(!reg::hasPicture(name));
    QVERIFY(reg::pictureIcon(name).isNull());
}

void TestPictures::ownPicturesComeBeforeFiles() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writePng(dir.filePath(QStringLiteral("photo.png")), 10, 7);
    writePng(dir.filePath(QStringLiteral("Grava")), 5, 5); // same name as a picture of our own
    QFile notAnImage(dir.filePath(QStringLiteral("notes.png")));
    QVERIFY(notAnImage.open(QIODevice::WriteOnly));
    notAnImage.write("not a picture");
    notAnImage.close();

    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const QSize byPath = reg::picture(dir.filePath(QStringLiteral("photo.png"))).size();
    const QSize relative = reg::picture(QStringLiteral("photo.png")).size();
    const QSize own = reg::picture(QStringLiteral("Grava")).size();
    const bool junk = reg::hasPicture(QStringLiteral("notes.png"));
    QVERIFY(QDir::setCurrent(before));

    QCOMPARE(byPath, QSize(10, 7));
    QCOMPARE(relative, QSize(10, 7));
    QCOMPARE(own, QSize(32, 32));
    QVERIFY(!junk);
}

// The splash keys out black, the colour its transparent corners take on loading, so every pixel
// of the picture itself must stay visible: none may come out black once composed onto black.
void TestPictures::splashShowsOnlyItsOwnPixels() {
    const QPixmap splash = reg::picture(QStringLiteral("SplashORQ"));
    const QImage source = splash.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage shown = onBlack(splash);
    QCOMPARE(shown.pixel(0, 0), qRgb(0, 0, 0));
    int transparent = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            if (qAlpha(source.pixel(x, y)) == 0) {
                ++transparent;
                continue;
            }
            if ((shown.pixel(x, y) & 0xFFFFFF) == 0)
                QFAIL(qPrintable(QStringLiteral("picture pixel keyed out at %1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY2(transparent > source.width() * source.height() / 10, "the splash has no transparent areas");
}

// The wallpaper is drawn with its top-left colour as the transparent key: that colour must be
// the corner's alone, or holes would open in the picture.
void TestPictures::wallpaperKeyColourIsOneCorner() {
    const QImage wallpaper = reg::picture(QStringLiteral("wallpaper")).toImage();
    QVERIFY(!wallpaper.hasAlphaChannel());
    QCOMPARE(countOf(wallpaper, wallpaper.pixel(0, 0)), 1);
}

// The frames stand on black with black as their key, and each one must differ from the one
// before it, the last from the first included, or the animation stalls.
void TestPictures::animationFramesStandOnBlackAndMove() {
    QImage previous = onBlack(reg::picture(QStringLiteral("A16")));
    for (int n = 1; n <= 16; ++n) {
        const QString name = QStringLiteral("A%1").arg(n, 2, 10, QLatin1Char('0'));
        const QPixmap frame = reg::picture(name);
        QVERIFY2(frame.hasAlphaChannel(), qPrintable(name));
        const QImage shown = onBlack(frame);
        QCOMPARE(shown.pixel(0, 0), qRgb(0, 0, 0));
        QVERIFY2(shown != previous, qPrintable(name + " repeats the frame before it"));
        previous = shown;
    }
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
