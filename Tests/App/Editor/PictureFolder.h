#pragma once

#include "TestImages.h"

#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A folder holding one picture, "pic.png", that an editor's embeds resolve
// against.
class PictureFolder {
public:
    PictureFolder(QSize size, QColor color)
    {
        QFile file(m_folder.filePath(QStringLiteral("pic.png")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TestImages::png(size, color));
    }
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;

    // The view's note lives in the folder; the picture's line gets its height
    // from the render that the first paint's newly seen size asks for.
    void attach(EditorTextView& view) const
    {
        view.renderer().setDocumentURL(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("Note.md"))));
        view.renderer().setImageRoots({m_folder.path()});
        view.fullRender();
        view.viewport()->repaint();
        QCoreApplication::processEvents();
    }

private:
    QTemporaryDir m_folder;
};
