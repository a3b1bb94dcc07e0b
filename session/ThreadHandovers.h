#pragma once
// Every hand-over between the UI thread and the worker threads, in one list:
// what carries it, who writes it, on which thread, and who takes it. Done
// flags are stored with release after the results they announce and read
// with acquire; nothing else crosses threads. A new hand-over joins the list.
//
// Session (session/SessionState.h, session/SessionWorker.h)
//   Each worker of the session works on copies made on the UI thread when it
//   starts (the discovery: the interface array, the adapter choice, the
//   addresses and CardSelected; the site threads: URL, user agent, HTTP
//   options). It stores its answer under its run's lock and, in the same
//   hold, announces it, unless the UI thread has let the run go (under that
//   lock): after that the thread stores and announces nothing.
//   discoveryDone        the discovery thread (ConnectionDiscovery) announces
//                        its copy; the supervisor tick (UI) takes and clears
//                        the flag, OnAddressesKnown takes the copy. Cleared
//                        by StartDiscovery and by the give-up when the
//                        session ends (UI), both after letting the run go.
//   publicAddressDone    the public-address thread (PublicAddressLookup)
//                        announces its answer; taken as above by the tick and
//                        OnPublicAddressKnown; cleared by the start and the
//                        give-up in the same way.
//   banner title         the banner thread (BannerRefresh) announces by
//                        calling bannerTitleReady, which posts a call of
//                        SessionSetup::TakeBannerTitle to the UI thread; the
//                        banner's text and link are set there.
//   stop request         an atomic per run, set by the UI thread; the worker
//                        looks at it before each look-up, pause and request.
//
// Periodic tasks (session/PeriodicTasks.h, session/SerialWorker.h)
//   SerialWorker queue   jobs queued by the timers (UI) under the worker's
//                        lock; run one at a time on its thread. A job holds
//                        copies and the bundle's services only.
//   HookOutcome::set     the worker, once HookAol(1) succeeded; the next tick
//                        of timer 6 (UI) reads it and stops the timer.
//   ping burst           writes only to the process's standard streams.
//   ShutdownHook         HookAol from the worker; the module is loaded by
//                        main (UI) before the window opens and never unloaded.
//
// ISP quota fetch (quota/QuotaFlags.h, quota/TrafficTable.h, quota/QuotaFetchStarter.h)
//   fetchRunning         set by the starter (UI) before it starts the fetch
//                        thread; cleared by that thread as its last action.
//   quotasReady          set by the fetch thread once the isp fields of the
//                        TrafficTable are stored; read by timer 5 (UI).
//   restart request      the reset on message 1125 (UI); the fetch thread
//                        ends at its next step. QuotaFlags' lock orders the
//                        finish and the reset.
//   modemMessagePending  the fetch thread, by exchange: one box per run.
//   TrafficTable         isp fields written by the fetch thread only, own
//                        fields by the UI thread only.
//   Run::stopping        the starter's destructor (UI); the fetch thread
//                        checks it before each month, after each pause and
//                        before each box.
//
// Chat (chat/ChatPoller.h, chat/ChatSendQueue.h, chat/CChatDlg.h)
//   running, accountId   atomics written by the chat window (UI): accountId
//                        at join, running when the join reply is in and at
//                        leave; read by the poll thread.
//   cursor               atomic written by the chat window when a join reply
//                        gives one, and by the poll thread after each poll
//                        reply.
//   ChatPollListener     called on the poll thread; the chat window posts
//                        each call to the UI thread in order (the nick list
//                        rebuilt, a line as message 3024), never waiting on
//                        it, so that the window's end can join the thread.
//   ChatSendQueue        the UI thread queues the join, post and leave URLs
//                        (built there, with the account id and password of
//                        the stay) under the queue's lock; its thread sends
//                        them in order. A join's reply handler runs on that
//                        thread and posts the cursor to the UI thread, which
//                        drops it when the user left before it came. A post
//                        answered, or lost with the texts of the posts taken
//                        out behind it, is told on that thread and posted to
//                        the UI thread (the caption, the input box).
//   the end              the chat window (UI) joins the poll thread, then
//                        the sending thread, before its widgets go; each
//                        waits at most one request's short time-outs.
//   ChatLink::userAgentText  written once by ProgramSession::Open (UI), before
//                        the chat window is made and starts its threads.
//
// Messages and boxes from workers (platform/ui)
//   CWnd::PostMessage    any thread; handled on the window's thread; dropped
//                        once the window is gone.
//   CWnd::SendMessage    any thread; a worker waits until the UI thread has
//                        handled it, or is let go when the window or the
//                        application goes.
//   MessageBoxPresenter  the Qt one shows a worker's box on the UI thread
//                        while the worker waits for the button.
//   CTickerBanner::PostText  any thread; the UI thread sets the text.
//
// Shared under their own lock
//   HostAddressCache     every HttpGet, any thread; not held while resolving.
//   ReverseLookup        HostNameOf (netinfo/HostName.cpp) and the look-up
//                        thread it leaves to end alone after its time-out.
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
