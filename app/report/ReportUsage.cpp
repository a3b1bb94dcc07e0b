#include "app/report/ReportCommand.h"

std::string ReportUsage() {
  return R"(Usage : orvandile-report [--month MM-AAAA] [--json] [--chart FICHIER.png]

Le trafic d'un mois d'après les compteurs journaliers d'Orvandile. Le registre
est celui du programme, ouvert en lecture seule : rien n'y est jamais écrit ni
créé, pas même à côté de lui ; un registre qu'un autre programme tient est dit
« occupé ».

  (sans option)          le mois en cours
  --month MM-AAAA        un autre des douze derniers mois, par exemple 07-2001
  --json                 le même rapport en JSON (forme ci-dessous)
  --chart FICHIER.png    le graphique du mois tel que la fenêtre des quotas le
                         dessine : les chiffres d'Orvandile, et ceux du FAI quand
                         le dernier relevé complet tient ce mois
  --help                 ce texte

Registre : $ORVANDILE_REGISTRY, sinon $XDG_CONFIG_HOME/orvandile/registry.sqlite3
(par défaut ~/.config/orvandile/registry.sqlite3).

Chaque jour : reçu, envoyé et total en Mio (1 Mio = 1 048 576 octets), avec
deux décimales ; puis le total du mois, le forfait (« Forfait en Mo »), la part
utilisée et l'estimation de fin de mois.

Estimation de fin de mois = total du mois / jours écoulés × jours du mois, les
jours écoulés comptant aujourd'hui en entier (tous les jours pour un mois
passé). Forfait atteint le : le jour où le total du mois a passé le forfait ;
sinon le premier jour où, à ce rythme, il le passe, s'il tombe dans le mois.

JSON, version 1 (les champs ne changent pas de sens dans une version) :
  {"version": 1, "month": "07-2001", "current_month": true,
   "days_in_month": 31, "days_elapsed": 14,
   "days": [{"date": "2001-07-01", "recorded": true,
             "received_bytes": 851968000, "sent_bytes": 36825000,
             "received_mib": 812.50, "sent_mib": 35.12, "total_mib": 847.62}, ...],
   "total_bytes": 888793000, "total_mib": 847.62,
   "plan_mib": 3000, "used_percent": 28.25,
   "estimate": {"method": "total_mib / days_elapsed * days_in_month",
                "month_end_mib": 1876.87, "plan_reached": null,
                "plan_reached_already": false},
   "isp": {"fetched": "2001-07-14", "received_mib": 1100, "sent_mib": 100,
           "total_mib": 1200,
           "days": [{"date": "2001-07-01", "received_mib": 80, "sent_mib": 7}, ...]}}
  "recorded" : false pour un jour sans valeur gardée ; "used_percent" : null
  sans forfait (0) ; "plan_reached" : la date (AAAA-MM-JJ), ou null si le
  forfait n'est pas atteint dans le mois ; "isp" : null sans relevé du FAI pour
  ce mois ; les jours du FAI sont des totaux depuis le 1er, en Mo entiers.

Codes de sortie : 0 rapport écrit ; 1 registre absent, illisible ou occupé,
valeur endommagée, graphique non écrit ; 2 option ou mois refusé.
)";
}
