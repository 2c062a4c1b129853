#pragma once

#include <QObject>

// The update service behind "Check for Updates…". On Linux the package manager
// (apt) updates the program, so there is no updater controller: no check is
// possible and the menu items that ask for one stay disabled.
class UpdaterService : public QObject {
    Q_OBJECT

public:
    UpdaterService() = default;

    // Whether an updater controller exists that could run a user-initiated
    // check; the "Check for Updates…" items are enabled only then.
    bool hasController() const;
};
