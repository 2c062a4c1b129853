#pragma once

#include "MirelNotesCore/Database/BoardFile.h"

#include <QString>

// A board file's text of about `bytes` bytes: columns of 100 cards with a title
// and two body lines each, as the board benches write and edit it.
inline QString benchBoardText(qint64 bytes)
{
    BoardFile board;
    qint64 size = 0;
    for (int c = 0; size < bytes; ++c) {
        BoardFile::Column column{QStringLiteral("Column %1").arg(c), {}};
        for (int k = 0; k < 100 && size < bytes; ++k) {
            BoardFile::Card card;
            card.title = QStringLiteral("Card %1 of column %2 with a few words").arg(k).arg(c);
            card.body = QStringLiteral("A line of the card's notes\n- [ ] sub-task");
            size += card.title.size() + card.body.size() + 16;
            column.cards.append(card);
        }
        board.columns.append(column);
    }
    return board.serialize();
}
