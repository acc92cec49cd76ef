#pragma once
// Creating a user as the user management does it: "Create New User" for the
// name and password, "Set User Access Rights" for the privileges, then the
// record goes into the user store. Returns true when a user was stored; a
// store that cannot be written is reported and stores nothing.
class QWidget;

bool createUserAccount(QWidget* parent);
