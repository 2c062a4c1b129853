/*
 * Holds the welcome guide as one raw string literal and hands it out as a QString. Between the
 * opening and closing "md" marks each character counts: quotes and backslashes need no escape, and
 * line breaks and indentation reach the note as typed. The lines therefore start at the left
 * margin, since four leading spaces can make a Markdown code block, while the two before "- Post
 * office" nest it under "Errands". The heading follows the opening mark directly; a line break
 * there would leave the note's first line empty. Its words repeat baseName in the header, and no
 * code ties the two together.
 */
#include "WelcomeNote.h"

namespace {

// Shortcuts are the default key bindings as this desktop presses them: Ctrl,
// Alt and Super stand where the stored bindings say Command, Option and Control.
// Windows, tabs, buttons and switches go by the names the application shows.
constexpr char welcomeText[] = R"md(# Mirel Notes

Mirel Notes lives just above your work. Move the pointer to the top edge of the screen and scroll to pull the shade down; scroll the other way to roll it back up. Which scroll direction opens the shade is yours to choose under Preferences > Appearance. From anywhere, Ctrl+Alt+Super+Down does the same.

## Getting Started

- Press the **+** button at the bottom of the sidebar to start a new note. Its first heading becomes its file name.
- Press Ctrl+Alt+S to show or hide the sidebar.
- Pin the shade (Ctrl+Shift+P) when it should stay open while you work in other windows.
- Type `/` at the start of a line, or press Ctrl+., for the slash-command menu: headings, lists, tables, code blocks and more.
- Every note is one Markdown file in your vault folder. Open, back up or sync those files with any tool you like.

## Keyboard Shortcuts

| Shortcut | Action |
| --- | --- |
| Ctrl+N | New note |
| Ctrl+W | Close the tab |
| Ctrl+Alt+S | Show or hide the sidebar |
| Ctrl+Shift+P | Pin the shade on top |
| Super+E | Raw Markdown or formatted view |
| Ctrl+E | Read-only on or off |
| Ctrl+B | Bold |
| Ctrl+I | Italic |
| Ctrl+Shift+H | Highlight |
| Ctrl+K | Inline code |
| Ctrl+Shift+K | Code block |
| Ctrl+Alt+1 to 5 | Heading level 1 to 5 |
| Ctrl+T | Checkbox (see below) |
| Ctrl+. | Slash commands |
| Alt+Up / Alt+Down | Move lines up or down |
| Super+Tab / Super+Shift+Tab | Next or previous tab |

Every one of these can be changed under Preferences > Shortcuts, and Ctrl+/ lists them while you write.

### Checkbox Behaviour

Ctrl+T looks at the line the cursor is on. When the line has a checkbox, it ticks or unticks it; a half-ticked `[-]` box becomes ticked. When the line has none, it adds an empty `[ ]` box after the list bullet or number, or after the indentation of a plain line. Ctrl+Shift+T takes the checkbox away again, or adds one. With Track parent checkbox state switched on (Preferences > Editor), ticking a box ticks everything nested under it, and a parent shows `[-]` while only some of its children are done.

## Text Formatting

You can write **bold**, *italic*, ~~struck through~~, ==highlighted== and `inline code`.

A bare address becomes a link: https://example.com

So does a [Markdown link](https://example.com/guide), and an image is a link with an exclamation mark in front:

![Example picture](https://example.com/picture.png)

## Headings

### A Third-Level Heading

#### A Fourth-Level Heading

## Lists

- Groceries
- Errands
  - Post office
- Calls

1. Draft
2. Review
3. Publish

## Checkboxes

- [ ] Water the plants
- [x] Book the train
1. [ ] First step
2. [x] Second step

[ ] A checkbox on its own line
  [x] And an indented one, already done

## Tables

| Day | Plan |
| --- | --- |
| Monday | Planning |
| Tuesday | Writing |

### Table with Checkboxes

| Done | Task |
| --- | --- |
| [x] | Outline |
| [ ] | First draft |

### Wider Table

| Project | Owner | Status | Due | Notes |
| --- | --- | --- | --- | --- |
| Garden | Sam | Started | May | Seeds ordered |
| Kitchen | Ada | Waiting | June | Quote pending |

## Blockquotes

> A blockquote sets a passage apart.
> It can run over several lines.

## Code Blocks

```python
def greet(name):
    return f"Hello, {name}!"
```

```bash
for note in *.md; do
  echo "$note"
done
```

```json
{
  "title": "Mirel Notes",
  "tags": ["welcome", "guide"],
  "pinned": false
}
```

## Horizontal Rules

Three ways to draw a line across the note:

---

***

___

## Wikilinks

Link to another note by its name: [[Ideas]]

Embed a picture from the vault: ![[picture.png]]

## Preferences

Open Preferences with Ctrl+, to find these tabs:

- **Appearance**: the theme, transparency and borders, the striped awning, the scroll direction and size of the area at the top edge, and starting at login.
- **Workspaces**: the names, colours and folders of your workspaces.
- **Editor**: margins, checkboxes, line numbers, list continuation, fonts, code blocks, images, tables and how new notes are named.
- **Shortcuts**: change or switch off any editor shortcut.
- **Plugins**: switch plugins on or off.
- **Vault**: the folders of your vault, their note history, and the navigator.
- **History**: the git history that keeps earlier versions of your notes.
- **Revision History**: timed snapshots of your notes and how long they are kept.

*Press Ctrl+N or the + button in the sidebar to create your first note.*
)md";

} // namespace

namespace WelcomeNote {

// Nothing is filled in on the way out: "{name}" in the Python sample reaches the note as it
// stands, and the shortcuts are plain words in the text. A user's own key bindings do not show
// here, and a changed default binding or Preferences tab has to be edited in the literal by hand.
// Each call builds a new string from the constant, so a caller may change its copy without
// touching the next one.
QString text()
{
    // The bytes are decoded as UTF-8 up to the closing null, so the source file has to be saved in
    // that encoding. An accented letter such as é takes two bytes and comes out as one character;
    // read as Latin-1 it would become two wrong ones.
    return QString::fromUtf8(welcomeText);
}

} // namespace WelcomeNote
