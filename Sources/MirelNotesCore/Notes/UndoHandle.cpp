#include "UndoHandle.h"

namespace {

UndoHandle::Factory& installedFactory()
{
    static UndoHandle::Factory factory;
    return factory;
}

} // namespace

UndoHandle::~UndoHandle() = default;

void UndoHandle::installFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

std::shared_ptr<UndoHandle> UndoHandle::make()
{
    const Factory& factory = installedFactory();
    return factory ? factory() : std::make_shared<UndoHandle>();
}
