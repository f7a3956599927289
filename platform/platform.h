// Everything the program's logic reaches outside itself, handed down from the program entry or a test.
#pragma once

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/payload.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/user_interface.h"

struct Platform {
    Environment& environment;
    Registry& registry;
    FileSystem& files;
    Payload& payload;
    UserInterface& ui;
    Shell& shell;
};
