// The least a Qt Widgets program like Brisk's window can cost: a main window with a menu bar
// and a 640 x 480 view that paints every pixel, nothing else. bench/peer_bench.py reads its
// peak memory beside Brisk's. Run with the same Qt settings the game makes for itself.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <cstdlib>

namespace {

class View : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(0, 96, 0));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_XCB_NO_MITSHM", "1", 0);
    setenv("QT_NO_GLIB", "1", 0);
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Qt floor");
    QMenu* game = window.menuBar()->addMenu("&Game");
    game->addAction("&New");
    game->addSeparator();
    game->addAction("E&xit", &app, &QApplication::quit);
    window.menuBar()->addMenu("&Options")->addAction("&Sound");
    window.menuBar()->addMenu("&Help")->addAction("&About");
    auto* view = new View;
    view->setAttribute(Qt::WA_OpaquePaintEvent);
    view->setFixedSize(640, 480);
    window.setCentralWidget(view);
    window.show();
    return QApplication::exec();
}
