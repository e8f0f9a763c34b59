/*
 * Finds the folder of help pages, turns a help context into a page name and shows that page in a
 * text browser in a window of its own. ShowContext goes through HelpPageFor to ShowPage, which
 * looks the folder up again on each call through DocDir. The contents button takes the same path,
 * while links within a page and the back and forward buttons are left to the browser.
 */
#include "gui/shell/HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "core/common/Language.h"
#include "core/common/ShippedFiles.h"
#include "gui/shell/AppInfo.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/WindowPlacement.h"

namespace rpgui {

QString DocDir() {
    // The English pages are the folder en/ beside the Russian ones.
    const bool english = rp::InterfaceLanguage() == rp::TLanguage::English;
    // The order of folders outranks the language: under English, an earlier folder with only the
    // Russian index.html wins over a later one that has en/index.html.
    for (const std::string& folder : rp::ShippedFolders("doc")) {
        const QString d = QFile::decodeName(QByteArray::fromStdString(folder));
        if (english && QFileInfo::exists(d + QStringLiteral("/en/index.html")))
            return QDir(d + QStringLiteral("/en")).absolutePath();
        if (QFileInfo::exists(d + QStringLiteral("/index.html"))) return QDir(d).absolutePath();
    }
    return QString();
}

QString HelpPageFor(int helpContext) {
    struct Entry {
        int context;
        const char* page;
    };
    // Searched from the top: 904 gives series.html, while 902 is not listed and falls through to
    // index.html.
    static const Entry pages[] = {
        {1, "index.html"},           {900, "digitizing.html"}, {901, "utilities.html"},
        {903, "decomposition.html"}, {904, "series.html"},     {905, "cellfit.html"},
    };
    for (const Entry& e : pages)
        if (e.context == helpContext) return QString::fromLatin1(e.page);
    return QStringLiteral("index.html");
}

// Qt::Window keeps this a separate top-level window even with a parent, which still owns and
// deletes it.
THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Помощь — %1").arg(ApplicationTitle()));
    resize(860, 680);
    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    FBrowser->setOpenLinks(true);
    FBrowser->setOpenExternalLinks(false);
    auto* tb = new QToolBar(this);
    tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* back = tb->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Назад"));
    QAction* fwd = tb->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Вперёд"));
    QAction* home = tb->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("Содержание"));
    // There is no history yet, so both start disabled; the browser's availability signals
    // connected below switch them.
    back->setEnabled(false);
    fwd->setEnabled(false);
    connect(back, &QAction::triggered, FBrowser, &QTextBrowser::backward);
    connect(fwd, &QAction::triggered, FBrowser, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, [this] { ShowPage(QStringLiteral("index.html")); });
    connect(FBrowser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, fwd, &QAction::setEnabled);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(tb);
    lay->addWidget(FBrowser, 1);
}

void THelpWindow::keyPressEvent(QKeyEvent* e) {
    // A key event rather than a shortcut: Esc works also where the window manager never made
    // the window active.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void THelpWindow::PlaceIn(const QRect& area) {
    if (!area.isValid()) return;
    // Room for the frame's borders as well as its title bar.
    constexpr int kBorder = 8;
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // setGeometry leaves out the frame, so room for it is set aside here: an area 1000 x 700 at
    // (0, 0) becomes 984 x 692 at (8, 0), and the title bar's height plus 8 is passed separately.
    setGeometry(DialogGeometry(area.adjusted(kBorder, 0, -kBorder, -kBorder), QRect(), size(),
                               titleBar + kBorder));
}

bool THelpWindow::ShowContext(int helpContext) {
    return ShowPage(HelpPageFor(helpContext));
}

bool THelpWindow::ShowPage(const QString& page) {
    const QString dir = DocDir();
    // "radial.html#a" splits into the file "radial.html" and the anchor "a"; without a "#" the
    // anchor is empty. Only the file part can be checked on disk.
    const QString file = page.section(QLatin1Char('#'), 0, 0);
    const QString anchor = page.section(QLatin1Char('#'), 1);
    const QString path = dir.isEmpty() ? QString() : dir + QLatin1Char('/') + file;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Prompts().ShowError(tr("Не найден файл справки \"%1\".")
                                .arg(path.isEmpty() ? QStringLiteral("doc/index.html") : path));
        return false;
    }
    FBrowser->setSearchPaths({dir});
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty()) url.setFragment(anchor);
    FBrowser->setSource(url);
    // The window must be visible first, as activateWindow does nothing for a hidden one. A failed
    // lookup returns before this and leaves window and page as they were.
    show();
    raise();
    activateWindow();
    return true;
}

}  // namespace rpgui
