#pragma once

#include "app/displaymode.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;

namespace kvx {

class DeskFunctions;
class ManualHelp;
class Session;
class TilePanel;

// The main window after the login: the banner, the group buttons, the centre panel
// Rzpanpjlb with template, category or function tiles, the main menu, the shortcut
// bar and the status labels. Every function is an action named by its module number
// and enabled by the operator's module rights. Creating the window runs the rest of
// the start sequence (registry clean-up, rights, display mode, scratch folder);
// closing it undoes the display mode and removes the scratch folder.
class Tfrmmain : public QMainWindow
{
    Q_OBJECT
public:
    // `functions` opens the windows of the other modules; without it every function
    // but the password change tells the operator it is not available.
    Tfrmmain(Session &session, DisplayModeService &displayMode, QWidget *parent = nullptr);
    Tfrmmain(Session &session, DisplayModeService &displayMode, DeskFunctions *functions,
        QWidget *parent = nullptr);
    ~Tfrmmain() override;

    // Fills RzLabel2..RzLabel4 from the login context (again after the account set changed).
    void refreshStatusLabels();
    DisplayModeGuard &displayMode() { return m_displayMode; }

    enum View { TemplateView = 1, BillManagement = 2, SystemManagement = 4, AccountSets = 6 };
    int currentView() const { return m_view; }
    int categoryFilter() const { return m_categoryFilter; }

    // The views of the centre panel.
    void showTemplateView();
    void showCategoryView();
    void showFunctionView(int view);
    void buildShortcutBar();

    // A template tile or shortcut: the workspace in fill mode, and what its result
    // code asks for afterwards.
    void openTemplate(const QString &modelName, const QString &fileName, int category);
    // The popup commands.
    void newTemplate(); // "新建票据"
    void importTemplate(); // "票据导入"
    // "票据设计" on a tile: the workspace in design mode on that template.
    void designTemplate(const QString &modelName, const QString &fileName);
    // "删除票据" on a tile: deleted as template management deletes, after its question.
    void deleteTemplate(int id);
    void manageCategories(); // "票据类别"
    void deleteCategory(int code); // "删除类别"
    // The exit button: asks first.
    void exitProgram();
    void openHelp(); // "使用帮助": the manual's index
    void showAbout();
    // The manual: "使用帮助" and F1 in every window while this one lives.
    ManualHelp &manualHelp() const { return *m_help; }

    // The function actions (action list `right`) by module number; nullptr if unknown.
    QAction *action(const QString &module) const;
    const QList<QAction *> &functionActions() const { return m_right; }
    const QList<QAction *> &templateActions() const { return m_templateActions; }
    TilePanel *panel() const { return m_panel; }
    // The scroll area around the panel.
    QScrollArea *panelScroll() const { return m_panelScroll; }
    const QList<QToolButton *> &shortcutButtons() const { return m_shortcuts; }
    QMenu *ticketMenu() const { return m_ticketMenu; }
    QMenu *ticketPopup() const { return m_pmenuticket; }
    QMenu *categoryPopup() const { return m_pmenupjlb; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    void applyRights();
    void applySkin();
    void runFunction(const QString &module);
    void clearView();
    void setPanelPopup(QMenu *menu);
    void finish();

    Session &m_session;
    DisplayModeGuard m_displayMode;
    std::unique_ptr<DeskFunctions> m_ownFunctions;
    DeskFunctions *m_functions;
    ManualHelp *m_help = nullptr;

    TilePanel *m_panel = nullptr;
    QScrollArea *m_panelScroll = nullptr;
    QWidget *m_bottom = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_operator = nullptr;
    QLabel *m_accountSet = nullptr;
    QLabel *m_company = nullptr;
    QToolButton *m_exit = nullptr;
    QMenu *m_ticketMenu = nullptr;
    QMenu *m_pmenuticket = nullptr;
    QMenu *m_pmenupjlb = nullptr;
    QAction *m_design = nullptr; // "票据设计"
    QAction *m_deleteTemplate = nullptr; // "删除票据"
    QPointer<QMenu> m_panelPopup;
    // The template whose tile opened pmenuticket; none for the panel itself.
    struct PopupTemplate
    {
        int id = 0;
        QString modelName;
        QString fileName;
    };
    PopupTemplate m_popupTemplate;
    QList<QAction *> m_right;
    QList<QAction *> m_templateActions;
    QList<QToolButton *> m_shortcuts;
    int m_view = TemplateView;
    int m_categoryFilter = -1;
    int m_popupCategory = 0;
    bool m_shown = false;
    bool m_finished = false;
};

} // namespace kvx
