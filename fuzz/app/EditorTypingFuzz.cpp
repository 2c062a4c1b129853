// Types a script decoded from the input into a real editor (Markdown lines,
// Return, Tab, Shift-Tab, Backspace, arrows, selections) and aborts when a key
// leaves a text other than the editing rules make of the text before it, or a
// move shifts a typed character out of its line.
#include "FuzzPreferences.h"
#include "../../Tests/App/Editor/TypingScript.h"

#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Ui/AppState.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AppState appState;
    ImageLoader imageLoader;
    MarkdownEditorView editor(appState, {fuzzPreferences(), imageLoader}, QString(), EditorOptions{}, MarkdownEditorView::Creation{});
    editor.resize(640, 480);
    editor.show();
    if (const std::optional<QString> problem = TypingScript::run(*editor.textView(), TypingScript::decode(data, size))) {
        std::fprintf(stderr, "%s\n", qPrintable(*problem));
        std::abort();
    }
    return 0;
}
