#pragma once
// Every hand-over between the UI thread and the other threads, in one list:
// what carries it, who writes it, on which thread, and who takes it. Done
// flags are stored with release after the results they announce and read
// with acquire; nothing else crosses threads. A new hand-over joins the list.
//
// Workers (platform/thread/Worker.h)
//   Worker queue         jobs posted by the owner's thread under the
//                        worker's lock; its thread sleeps on a condition until
//                        one comes, runs them one at a time in order.
//   WorkerStop           an atomic per worker, set by its stop (AskToStop,
//                        Stop) on the owner's thread; a job looks at it before
//                        each long step.
//   the stop's bound     a thread still inside a job when its stop's bound
//                        has passed is detached: the job holds only what it
//                        owns or shares and the bundle's services, never its
//                        owner's members. The session's workers, the periodic
//                        tasks, the Haltwick switch, the quota fetch and the
//                        chat's two threads run on Workers.
//
// Session (session/SessionState.h, session/SessionWorker.h)
//   Each worker of the session, a Worker per run, works on copies made on
//   the UI thread when it starts (the discovery: the interface array, the
//   adapter choice, the addresses and CardSelected; the site threads: URL,
//   user agent, HTTP options). It stores its answer under its run's lock
//   and, in the same hold, announces it, unless the UI thread has let the
//   run go (under that lock): after that the thread stores and announces
//   nothing.
//   discoveryDone        a DoneFlag the supervisor holds: raised by the
//                        discovery thread (ConnectionDiscovery) once its copy
//                        is stored; the supervisor tick (UI) sees and lowers
//                        it, OnAddressesKnown takes the copy. Lowered by
//                        StartDiscovery and by the give-up when the session
//                        ends (UI), both after letting the run go.
//   publicAddressDone    raised by the public-address thread
//                        (PublicAddressLookup); taken as above by the tick
//                        and OnPublicAddressKnown; lowered by the start and
//                        the give-up in the same way.
//   banner title         the banner thread (BannerRefresh) announces by
//                        calling bannerTitleReady, which posts a call of
//                        SessionSetup::TakeBannerTitle to the UI thread
//                        (ProgramWindow::PostToWindow); the banner's text and
//                        link are set there.
//   stop request         the run's WorkerStop, set when the run is let go;
//                        the worker looks at it before each look-up, pause
//                        and request.
//
// Periodic tasks (session/PeriodicTasks.h, session/SerialWorker.h)
//   SerialWorker kinds   the kinds waiting or running, under their own lock:
//                        taken by the timers (UI), given back by the job on
//                        the worker's thread once it ended.
//   HookOutcome::set     the worker, once HookAol(1) succeeded; the next tick
//                        of timer 6 (UI) reads it and stops the timer.
//   ping burst           writes only to the process's standard streams.
//   ShutdownHook         HookAol from the periodic worker and from the
//                        Haltwick switch's; the module is loaded by main (UI)
//                        before the window opens and never unloaded.
//   Sequence()           the hook's lock, held by timer 6's job and by each
//                        of the Haltwick switch's switches for their whole
//                        sequence of calls and pauses, so that neither comes
//                        between the other's 0 and 1.
//
// Haltwick switch (session/HookSwitch.h)
//   its Worker's queue   switches posted by the options dialog (UI), carried
//                        out in order on the switch's thread, the ones still
//                        asked for at the end too, within kHookSwitchStopWait.
//
// ISP quota fetch (quota/QuotaFlags.h, quota/TrafficTable.h, quota/QuotaFetchStarter.h)
//   fetchRunning         set by the starter (UI) before it posts the fetch;
//                        cleared by the fetch as its last action.
//   quotasReady          set by the fetch once the isp fields of the
//                        TrafficTable are stored; read by timer 5 (UI).
//   restart request      the reset on message 1125 (UI); the fetch ends at its
//                        next step. QuotaFlags' lock orders the finish and the
//                        reset.
//   modemMessagePending  the fetch, by exchange: one box per run.
//   TrafficTable         isp fields written by the fetch only, own fields by
//                        the UI thread only.
//   the fetch's stop     its Worker's WorkerStop, set by the starter's
//                        destructor (UI); the fetch looks at it before each
//                        month, after each pause and before each box.
//
// Chat (chat/ChatPoller.h, chat/ChatSendQueue.h, chat/CChatDlg.h)
//   ChatSessionState     shared (a shared_ptr) by the chat window and the poll
//                        thread, so that a poll thread left to end alone
//                        touches nothing of the window's.
//   running, accountId   atomics written by the chat window (UI): accountId
//                        at join, running when the join reply is in and at
//                        leave; read by the poll thread.
//   cursor               one atomic holding the cursor and the stay it
//                        belongs to: the chat window (UI) begins a stay at
//                        each join and leave and sets the join reply's
//                        cursor; the poll thread moves it by compare-exchange
//                        from where its poll began, so that a reply in flight
//                        across a leave and a join changes nothing (and its
//                        lines and nicks are dropped).
//   ChatPollListener     called on the poll thread through the thread's own
//                        relay, under its lock, while the window listens; the
//                        window posts each call to the UI thread in order (the
//                        nick list rebuilt, a line as message 3024), never
//                        waiting on it. The window's end leaves the relay
//                        before it stops the thread.
//   ChatSendQueue        the UI thread queues the join, post and leave URLs
//                        (built there, with the account id and password of
//                        the stay) under the queue's lock, shared with its
//                        thread; one turn of its Worker per request sends the
//                        head of the queue. A join's reply handler runs on that
//                        thread and posts the cursor to the UI thread, which
//                        drops it when the user left before it came. A post
//                        answered, or lost with the texts of the posts taken
//                        out behind it, is told on that thread and posted to
//                        the UI thread (the caption, the input box).
//   the end              the chat window (UI) stops the poll thread, then
//                        the sending thread, before its widgets go; each stop
//                        waits at most kChatStopWait, one request's short
//                        time-outs.
//   ChatLink::userAgentText  written once by ProgramSession::Open (UI), before
//                        the chat window is made and starts its threads.
//
// Messages and boxes from workers (platform/ui)
//   PostToUiThread       any thread; a queue under a standard mutex, run on
//                        the UI thread unless the alive token has expired.
//   CWnd::PostMessage    any thread; handled on the window's thread; dropped
//                        once the window is gone.
//   CWnd::SendMessage    any thread; a worker waits until the UI thread has
//                        handled it, or is let go when the window or the
//                        application goes.
//   MessageBoxPresenter  the Qt one shows a worker's box on the UI thread
//                        while the worker waits for the button.
//   CTickerBanner::PostText  any thread; the UI thread sets the text.
//   RunOffUiThread       a thread of its own for one blocking call whose
//                        result the UI thread needs; the UI thread's loop
//                        turns meanwhile and joins it (platform/ui/OffUiThread.h).
//
// Threads left to end alone by design
//   host look-up         ResolveHostAddress (http/HostResolver.cpp): the
//                        resolver has no time-out, so it runs on a detached
//                        thread that shares its PendingLookup with the
//                        caller, who stops waiting after its time-out.
//   reverse look-up      ReverseName (netinfo/HostName.cpp), alike with its
//                        ReverseLookup.
//   process reapers      SpawnProcess (platform/process/Process.cpp): one
//                        detached thread per child waits for it, records it
//                        reaped under the children's lock (Kill waits on that
//                        condition) and calls the caller's onExit on that
//                        thread.
//
// Threads of their own, outside the Worker
//   keyring              KeyringPasswords (settings/KeyringPasswords.h): its
//                        thread makes the keyring's calls in order under the
//                        object's lock; the supervisor's tick (UI) waits for
//                        its first answer; joined by the destructor.
//   typing               X11TypingWorker (platform/windows): one text at a
//                        time on its own X connection; the supervisor reads
//                        the outcome on its ticks; an eventfd cuts a wait
//                        short and the destructor joins it.
//
// Shared under their own lock
//   HostAddressCache     every HttpGet, any thread; not held while resolving.
//   ShownTexts           ShowMessageOnce, any thread; not held while a box shows.
//
// Written once, then only read
//   MibAgent             opened by main (UI) before any worker starts, closed
//                        after; queried by the UI thread and the discovery thread.
//   userAgentText        made by ProgramSession::Open (UI) before any worker
//                        starts; read by the site threads through their copies.
//
// The end of the program
//   StoppableWaiter::Stop  main (UI), as the program ends: every pause of
//                        every worker ends at once, so that each worker
//                        reaches its stop check and can be joined.
//
// On the UI thread alone, not hand-overs: messages 2025 (time socket events,
// posted by AsyncSocketEvents), 2026 (timer 2) and 2027 (time failure).
