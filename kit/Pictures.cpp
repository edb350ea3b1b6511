// Picture look-up. The resource folder is listed once into a map from the lower-cased base name
// to the resource path, which makes the match case-blind without touching the disk again; files
// are only a fallback, so a stray file in the current folder can never replace a picture of the
// program's own.
#include "kit/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPixmapCache>

// The pictures live in the static library regqt; a static library's resources are registered
// only by an explicit call, and Q_INIT_RESOURCE must be used outside any namespace.
static void initPictureResources() {
    Q_INIT_RESOURCE(pictures);
}

namespace reg {

namespace {

const QHash<QString, QString>& ownPictures() {
    static const QHash<QString, QString> byName = [] {
        initPictureResources();
        QHash<QString, QString> map;
        const QFileInfoList entries = QDir(QStringLiteral(":/pictures")).entryInfoList(QDir::Files);
        for (const QFileInfo& entry : entries)
            map.insert(entry.completeBaseName().toLower(), entry.absoluteFilePath());
        return map;
    }();
    return byName;
}

// The path to load for a name: the program's own picture, else an existing file; "" for none.
QString pathOf(const QString& name) {
    if (name.isEmpty())
        return {};
    const auto own = ownPictures().constFind(name.toLower());
    if (own != ownPictures().constEnd())
        return *own;
    const QFileInfo file(name);
    return file.isFile() ? file.absoluteFilePath() : QString();
}

} // namespace

QPixmap picture(const QString& name) {
    const QString path = pathOf(name);
    if (path.isEmpty())
        return {};
    const QString key = QStringLiteral("reg.picture:") + path;
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap) && pixmap.load(path))
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

bool hasPicture(const QString& name) {
    return !picture(name).isNull();
}

QIcon pictureIcon(const QString& name) {
    const QPixmap pixmap = picture(name);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace reg
