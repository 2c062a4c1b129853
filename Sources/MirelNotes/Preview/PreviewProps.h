#pragma once

#include "MirelNotesCore/Markdown/DocumentStructure.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class WYSIWYGRenderer;

// Everything an owner hands a read-only preview: the router's fields, the
// same for every back end. A back end keeps what it needs and compares the
// text, the render key and the raw flag with its last restyle.
struct PreviewProps {
    // Which back end shows the text; the back ends themselves ignore it.
    PreviewBackend backend = PreviewBackend::visiblePart;
    QString text;
    // The render key: a theme's raw value, or a longer key that changes with
    // every setting the styling depends on. A change restyles.
    QString themeID;
    // The theme whose light or dark look the preview takes, for an owner
    // whose render key is no theme's raw value; none reads it from themeID.
    std::optional<Theme> appearanceTheme;
    // Image file name to file URL, for image embeds.
    QHash<QString, QUrl> imageIndex;
    // The note's own file, for resolving images; none for text without a file.
    std::optional<QUrl> documentURL;
    // The folders images may be loaded from: ImageFileResolver::rootsFor the
    // vault and the file trees (PreviewImageSources fills it). Without them
    // every image is refused.
    QStringList imageRoots;
    // The tab group whose colour the accents take; none for the active one.
    std::optional<qint64> accentGroup;
    int editorMargin = 0;        // the horizontal inset is twice this
    int editorVerticalInset = 0; // taken when the back end is built
    // Scale of heading sizes; only the whole-text back end (textkit1) uses it.
    double headingScaleFactor = 1.0;
    CheckboxStyle checkboxStyle = CheckboxStyle::roundedCheckmark;
    CheckboxColorMode checkboxColorMode = CheckboxColorMode::bodyText;
    bool previewRawMode = false;
    // What the preview's raw-mode key calls; the key is consumed without it.
    std::function<void()> onToggleRawMode;
    // A structure of `text` the owner already has; none lets the back end
    // compute one in the background.
    std::optional<DocumentStructure> structure;
    // Told the back end's scroll area once, on the turn after it is built.
    std::function<void(QAbstractScrollArea*)> onScrollViewMounted;
};

// Hands the renderer what it styles a preview's text with: where images are
// found, the note's own address and the raw flag.
void takeRenderInputs(WYSIWYGRenderer& renderer, const PreviewProps& props);
