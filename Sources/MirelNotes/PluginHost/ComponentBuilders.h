#pragma once

// Every kind's builder, one overload of `ComponentBuilders::build` per payload
// type, so that the renderer's visit finds each by the node's type.
#include "ContainerBuilders.h"
#include "ControlBuilders.h"
#include "DataViewBuilders.h"
#include "InputBuilders.h"
#include "LogicBuilders.h"
#include "NumberBuilders.h"
#include "TextBuilders.h"
