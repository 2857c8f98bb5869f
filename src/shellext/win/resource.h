/*
 * Ids of the resources from which the menu item is built.
 */
#pragma once

#define IDI_MENU_ITEM 102
#define IDS_MENU_ITEM 40001
