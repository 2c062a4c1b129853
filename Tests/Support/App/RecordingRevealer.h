#pragma once

#include "MirelNotes/Platform/FileRevealer.h"

#include <QList>
#include <QUrl>

#include <functional>

// A reveal helper whose session bus and folder opener only record: the bus
// answers as told (true: the file manager showed the item; false: it did not,
// and the folder is opened instead).
class RecordingRevealer {
public:
    explicit RecordingRevealer(bool answers = true)
        : revealer(
              [this, answers](const FileRevealer::BusRequest& request, std::function<void(bool)> done) {
                  requests.append(request);
                  done(answers);
              },
              [this](const QUrl& folder) { opened.append(folder); })
    {
    }

    QList<FileRevealer::BusRequest> requests;
    QList<QUrl> opened;
    FileRevealer revealer;
};
