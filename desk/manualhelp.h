#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace kvx {

class Messages;

// Opens a URL in the desktop's browser; tests record the URL instead.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl &url) = 0;
};

class DesktopUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};

// One row of the F1 table: a top-level window, by objectName or class name (without
// namespace), and its page of the manual with an optional anchor ("printers.html#calibrate").
struct ManualPageEntry
{
    QString window;
    QString page;
};

// The HTML manual: where it is, which page belongs to which window, and F1.
class ManualHelp : public QObject
{
    Q_OBJECT
public:
    explicit ManualHelp(Messages &messages, QObject *parent = nullptr);
    ~ManualHelp() override;

    static const QList<ManualPageEntry> &pages();
    // The page of a top-level window ("index.html" for one without a page of its own).
    static QString pageFor(const QWidget *window);
    // The folders looked in, in order: the installed manual (share/kvxdesk/manual beside
    // bin/), a portable install's manual/ beside the program, the build folder's manual
    // (with its pictures), the source folder's pages.
    static QStringList candidateFolders();
    // The first candidate holding index.html; empty when none does.
    static QString findFolder();

    // Tests point the help at a folder of their own and record the URLs.
    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const;
    void setOpener(UrlOpener *opener) { m_opener = opener; }

    // False (after telling the operator) when the manual is not found.
    bool openIndex();
    bool openPage(const QString &pageWithAnchor);
    bool openFor(const QWidget *window);

    // F1 anywhere in the application opens the page of the window it was pressed in.
    void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Messages &m_messages;
    QString m_folder;
    DesktopUrlOpener m_desktop;
    UrlOpener *m_opener = &m_desktop;
    bool m_installed = false;
};

} // namespace kvx
