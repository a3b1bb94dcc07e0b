"""The program's peers for the testbed: makers' site, chat and account
service, ISP quota site and TIME server."""
