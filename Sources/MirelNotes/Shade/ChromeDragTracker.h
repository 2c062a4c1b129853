#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QMouseEvent;
class QWidget;

// Turns a left-button press-drag-release on a widget into notifications: each
// move posts `stepName` with the pointer's horizontal travel since the press
// ("deltaX", logical global pixels), the release posts `endName`. A gesture
// that Qt loses without a release (the widget hides, a popup takes the grab,
// the widget dies) still ends once, so no receiver keeps a stale anchor.
class ChromeDragTracker : public QObject {
    Q_OBJECT

public:
    ChromeDragTracker(QWidget& view, QString stepName, QString endName);
    ~ChromeDragTracker() override;

    bool isTracking() const { return m_startX.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void press(const QMouseEvent& event);
    void move(const QMouseEvent& event);
    void end();

    QString m_stepName;
    QString m_endName;
    std::optional<double> m_startX;
};
