/*
 * Keeps one shared factory, built on first call and changeable by callers.
 */
#include "BoardDetailPanelFactory.h"

BoardDetailPanelFactory& BoardDetailPanelFactory::installed()
{
    static BoardDetailPanelFactory factory;
    return factory;
}
