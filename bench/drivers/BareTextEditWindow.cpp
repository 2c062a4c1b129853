// The peer of the first-window race: a bare QTextEdit in a window, in a program
// linked with the same libraries as the application (the web engine's
// included), so the race compares what each program does before its first
// window shows, not what the dynamic loader does for both.
#include <QApplication>
#include <QTextEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextEdit editor;
    editor.setWindowTitle(QStringLiteral("Bare Text Edit"));
    editor.setPlainText(QStringLiteral("A bare text editor."));
    editor.resize(600, 400);
    editor.show();
    return QApplication::exec();
}
