/*
 * Keeps one factory for the whole process, created on the first call and handed out by reference,
 * so what one caller installs the others see.
 */
#include "BoardSourceEditorFactory.h"

BoardSourceEditorFactory& BoardSourceEditorFactory::installed()
{
    static BoardSourceEditorFactory factory;
    return factory;
}
