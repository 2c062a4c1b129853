#pragma once

#include <QString>
#include <QWidget>

// The busy spinner on a small rounded card of the thin material, for a view
// to centre over content that is still loading.
class SpinnerCard : public QWidget {
public:
    explicit SpinnerCard(QWidget* parent);

    // A page holding only the card, centred: what a view shows in place of
    // content it has nothing of yet (a list before the vault is indexed).
    static QWidget* centredPage(const QString& objectName, bool dark);

    void setDark(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dark = true;
};
