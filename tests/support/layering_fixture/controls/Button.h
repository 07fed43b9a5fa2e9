#pragma once
#include "app/MainFrame.h"
#include "style/Style.h"
