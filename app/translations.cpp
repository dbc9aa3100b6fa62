#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kvx {

QStringList InstallChineseTranslations(QCoreApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase holds every text of Widgets and PrintSupport; the "qt" catalogue would
    // drag in modules we do not use
    auto *translator = new QTranslator(&app);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)
        || !QCoreApplication::installTranslator(translator)) {
        qWarning("kvxdesk: no Chinese translation of Qt in %s", qPrintable(folder));
        delete translator;
        return {};
    }
    return { translator->filePath() };
}

} // namespace kvx
