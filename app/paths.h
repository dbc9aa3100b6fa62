#pragma once

#include "common/core/result.h"

#include <QString>

namespace kvx {

// The program folder and the product's folders below it, with '/' as separator.
class Paths
{
public:
    Paths() = default;
    explicit Paths(const QString &home);

    // --home DIR, else $KVXDESK_HOME, else the executable's folder when a data/
    // folder stands beside it (a portable install), else $XDG_DATA_HOME/kvxdesk.
    static Paths resolve(const QString &homeOption, const QString &executableDir);

    const QString &home() const { return m_home; }
    bool isEmpty() const { return m_home.isEmpty(); }

    QString dataDir() const { return sub(QStringLiteral("data")); }
    QString bakDir() const { return sub(QStringLiteral("bak")); }
    QString excelDir() const { return sub(QStringLiteral("excel")); }
    QString iniDir() const { return sub(QStringLiteral("Ini")); }
    QString modelDir() const { return sub(QStringLiteral("Model")); }
    QString imageDir() const { return sub(QStringLiteral("image")); }
    QString thumbnailDir() const { return sub(QStringLiteral("image/pj")); }
    QString categoryPictureDir() const { return sub(QStringLiteral("image/pjlb")); }
    QString shortcutPictureDir() const { return sub(QStringLiteral("image/bom")); }
    QString skinsDir() const { return sub(QStringLiteral("skins")); }
    // Bills printed on the PDF printer; made when the first one is written.
    QString pdfDir() const { return sub(QStringLiteral("pdf")); }

    QString databaseFile() const { return sub(QStringLiteral("data/kvx2008.mdb")); }
    QString skinFile() const { return sub(QStringLiteral("skins/mxskin22.skn")); }
    // Settings of this installation (database engine and access).
    QString installSettingsFile() const { return sub(QStringLiteral("Ini/kvxdesk.ini")); }
    QString lockFile() const { return sub(QStringLiteral("data/.kvxdesk.lock")); }
    QString fallbackPicture() const { return sub(QStringLiteral("image/bom/no.bmp")); }

    // A path below the program folder.
    QString file(const QString &relative) const { return sub(relative); }

    // The folders the login window makes sure of: bak/, excel/, Ini/, Model/.
    Status ensureWorkFolders() const;
    // Every folder of the layout, and the fallback picture when it is missing
    // (a new program folder).
    Status ensureLayout() const;

private:
    QString sub(const QString &relative) const;
    QString m_home;
};

} // namespace kvx
