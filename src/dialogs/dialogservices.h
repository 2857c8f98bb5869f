#pragma once

/// Hands the secondary dialogs to the lower layers that wait for them: the zoom dialog to the
/// criteria text boxes' recent-entries button, and the status popup to the processing status of
/// long runs. Called once at start-up, before the main window opens. UI thread.
void InstallDialogServices();
